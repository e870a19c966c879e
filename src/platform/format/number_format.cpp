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
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else {
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

std::string FormatInt(std::int64_t value) { return std::to_string(value); }

}  // namespace tarmac
