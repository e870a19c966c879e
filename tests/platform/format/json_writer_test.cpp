/*
 * Pins the exact JSON text for strings, including broken UTF-8, and for numbers at a given count
 * of significant digits, by comparing tables of inputs and outputs.
 */
#include "platform/format/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarmac;

namespace {

TEST(JsonWriterTest, StringsAreEscapedAndAlwaysValidUtf8) {
  struct Case {
    // The input is a std::string so that the case with a zero byte can give its length, 9, and
    // keep the text after that byte.
    std::string in, out;
  } cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"a\nb\tc\r", R"("a\nb\tc\r")"},
      {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
      {"caf\xC3\xA9 \xE2\x9C\x88", "\"caf\xC3\xA9 \xE2\x9C\x88\""},   // valid sequences pass through
      {"bad \xFF end", "\"bad \xEF\xBF\xBD end\""},                   // a stray byte becomes U+FFFD
      {"cut \xE2\x9C", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},            // a truncated sequence too
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},   // an encoded surrogate is not UTF-8
  };
  for (auto& c : cases) EXPECT_EQ(JsonQuoted(c.in), c.out) << c.in;
}

TEST(JsonWriterTest, NumbersUseTheGivenDigitsAndNullForWhatJsonCannotHold) {
  struct Case {
    double v;
    // 12345678 needs eight digits, so at 7 it rounds to 1.234568e+07, while 1234567 just fits and
    // stays plain.
    int digits;
    const char* out;
  } cases[] = {
      {0, 7, "0"},          {-0.0, 7, "0"},           {12.5, 7, "12.5"},
      {1800, 10, "1800"},   {1e10, 10, "1e+10"},      {1234567.0, 7, "1234567"},
      {12345678, 7, "1.234568e+07"},                  {0.1f, 7, "0.1"},
      {std::nan(""), 7, "null"},                      {std::numeric_limits<double>::infinity(), 10, "null"},
  };
  for (auto& c : cases) {
    JsonWriter w;
    w.Number(c.v, c.digits);
    EXPECT_EQ(w.text(), c.out) << c.v;
  }
}

}  // namespace
