/*
 * Turns numbers into display text. FormatFloat takes its digits and exponent from snprintf's
 * scientific form and lays them out itself; FormatCompact scales the amount to a mantissa below
 * 1,000, rounds it and adds a suffix from CompactSuffix.
 */
#include "platform/format/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarmac {

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  // Seven significant digits, correctly rounded from the float's exact value. snprintf, not
  // to_chars: the wasm toolchain has no floating-point to_chars.
  char buf[32];
  // The exponent is read after rounding, so it matches the digits. 7.5 prints as 7.500000e+00,
  // which leaves digits "75" and exponent 0, and so "7.5".
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
  const char* p = buf;
  bool negative = *p == '-';
  if (negative) p++;
  std::string digits;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= 7 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    int a = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (a < 10) out += '0';
    out += std::to_string(a);
  } else if (exponent >= 0) {
    // 1200 has digits "12" and exponent 3, so four integer digits are needed and two zeros are
    // added.
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else {
    // 0.05 has exponent -2 and digit "5", so one zero goes after the point.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

std::string FormatInt(std::int64_t value) { return std::to_string(value); }

std::string CompactSuffix(int thousands) {
  switch (thousands) {
    case 0: return "";
    case 1: return "K";
    case 2: return "M";
    case 3: return "B";
    case 4: return "T";
  }
  int k = thousands - 5;  // a double ends below 1000^103, well inside two letters
  // Counts in base 26 from "aa": 31 gives k = 26 and so "ba".
  return {static_cast<char>('a' + k / 26 % 26), static_cast<char>('a' + k % 26)};
}

namespace {
// `value` (>= 0) with `decimals` decimals, trailing zeros and a bare point dropped.
std::string Fixed(double value, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // Without a point the zeros are significant: "100" must not shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}
}  // namespace

std::string FormatCompact(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::string sign = value < 0 ? "-" : "";
  double a = std::fabs(value);
  // The range is chosen after rounding to cents, so 999.999 takes the suffix path and reads "1K",
  // and -0.001 reads "0" without a sign.
  double cents = std::round(a * 100) / 100;
  if (cents < 1000) return cents == 0 ? "0" : sign + Fixed(cents, 2);
  // a = mantissa x 1000^thousands with 1 <= mantissa < 1000, then three significant digits.
  int thousands = static_cast<int>(std::floor(std::log10(a) / 3));
  double mantissa = a / std::pow(1000.0, thousands);
  // log10 and pow can be slightly off near powers of 1,000; these two lines bring the mantissa
  // back into range.
  if (mantissa >= 1000) mantissa /= 1000, thousands++;
  if (mantissa < 1) mantissa *= 1000, thousands--;
  // 2637.021 has mantissa 2.637021, so two decimals are kept and it reads "2.64K".
  int decimals = mantissa >= 100 ? 0 : mantissa >= 10 ? 1 : 2;
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(mantissa * scale) / scale;
  if (rounded >= 1000) rounded = 1, decimals = 2, thousands++;  // 999.5K reads 1M
  return sign + Fixed(rounded, decimals) + CompactSuffix(thousands);
}

}  // namespace tarmac
