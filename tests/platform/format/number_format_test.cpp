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

}  // namespace
