/*
 * Fixes the text that three number formatters give. FormatFloat keeps seven significant digits and
 * turns to an exponent for very large or small values, FormatInt writes plain digits, and
 * FormatCompact shortens large amounts with the kind of suffix that CompactSuffix gives. The tests
 * compare results with literal text; the compact test also sweeps a wide range of sizes and checks
 * the shape of the text alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/format/number_format.h"

using namespace tarmac;

namespace {

struct FloatCase {
  float value;
  const char* text;
};

// The largest float is about 3.40282347e38, so seven digits give 3.402823E+38. Negative zero loses
// its sign.
TEST(NumberFormatTest, FloatsUseTheGeneralFormatWithSevenSignificantDigits) {
  const FloatCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {12.0f, "12"},
      {7.5f, "7.5"},
      {-1.0f, "-1"},
      {7.16f, "7.16"},          // stored as 7.1599998..., rounded back to seven digits
      {21.48f, "21.48"},
      {4.5f, "4.5"},
      {0.5f, "0.5"},
      {1e7f, "1E+07"},          // exponent form from ten million
      {9999999.0f, "9999999"},  // the largest whole number in fixed form
      {12345678.0f, "1.234568E+07"},
      {123456789.0f, "1.234568E+08"},  // the float nearest is 123456792
      {-2.5e9f, "-2.5E+09"},
      {1234.5678f, "1234.568"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},      // exponent form below 1E-04
      {1.5e-7f, "1.5E-07"},
      {3.4028235e38f, "3.402823E+38"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormatTest, NonNumbersHaveNames) {
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(FormatFloat(std::nanf("")), "NaN");
}

TEST(NumberFormatTest, IntegersArePlainDigits) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(190), "190");
  EXPECT_EQ(FormatInt(-25), "-25");
  EXPECT_EQ(FormatInt(12345678), "12345678") << "no grouping and no exponent";
  EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
}

// The suffix has to fit the rounded value: 999.996 rounds to 1000.00 and so becomes 1K, and 999999
// would read 1000K and so becomes 1M. A value that rounds to zero, such as -0.001, loses its sign.
TEST(NumberFormatTest, CompactAmountsReadAtAGlance) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},            {-0.0, "0"},           {999, "999"},         {7.16, "7.16"},
      {0.5, "0.5"},        {12, "12"},            {78.75999, "78.76"},  {7.16f, "7.16"},  // float noise rounds away
      {2637.021, "2.64K"}, {415.28, "415.28"},    {0.004, "0"},         {999.994, "999.99"},
      {999.996, "1K"},     {1000, "1K"},          {1234, "1.23K"},      {1500, "1.5K"},
      {45600, "45.6K"},    {789000, "789K"},      {999499, "999K"},     {999999, "1M"},
      {1230000, "1.23M"},  {1.23e9f, "1.23B"},    {4.5e12, "4.5T"},     {1e15, "1aa"},
      {2.5e18, "2.5ab"},   {1e90, "1az"},         {1e93, "1ba"},        {3.4028235e38f, "340ah"},
      {-1, "-1"},          {-2637.021, "-2.64K"}, {-0.5, "-0.5"},       {-0.001, "0"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatCompact(c.value), c.text) << "value " << c.value;
  // Never an exponent or a long fraction, whatever the size.
  for (double v = 0.001; v < 1e300; v *= 7.3) {
    const std::string s = FormatCompact(v);
    // find_first_not_of gives npos when there is no suffix, and substr then takes the whole text,
    // so a number shorter than s means that a suffix is present.
    const std::string number = s.substr(0, s.find_first_not_of("0123456789."));
    const size_t dot = number.find('.');
    if (dot != std::string::npos) {
      EXPECT_LE(number.size() - dot - 1, 2u) << s;  // at most two decimals
    }
    if (number.size() < s.size()) {
      // The comparison counts as 1 when there is a dot, so 2.64K has 4 - 1 = 3 digits.
      EXPECT_LE(number.size() - (dot != std::string::npos), 3u) << s;  // three digits
    }
    EXPECT_LE(s.size() - number.size(), 2u) << s;  // the suffix, letters only
    EXPECT_EQ(s.find_first_not_of("0123456789.KMBTabcdefghijklmnopqrstuvwxyz"), std::string::npos) << s;
  }
  EXPECT_EQ(FormatCompact(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(FormatCompact(std::nan("")), "NaN");
}

TEST(NumberFormatTest, CompactSuffixesRunKMBTThenTwoLetters) {
  EXPECT_EQ(CompactSuffix(1), "K");
  EXPECT_EQ(CompactSuffix(4), "T");
  EXPECT_EQ(CompactSuffix(5), "aa");
  // From 5 on, the index less 5 is written in base 26: 30 gives 25, or az; 31 gives 26, or ba; and
  // 102 gives 97 = 3 * 26 + 19, or dt.
  EXPECT_EQ(CompactSuffix(30), "az");
  EXPECT_EQ(CompactSuffix(31), "ba");
  EXPECT_EQ(CompactSuffix(102), "dt");  // the largest double's
}

}  // namespace
