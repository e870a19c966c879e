// Number formatting for the texts the games show. FormatFloat writes a 32-bit float in the
// general numeric format: at most seven significant digits, no digit grouping, trailing zeros
// dropped; exponent form when the decimal exponent is 7 or more or below -4 ("1E+07",
// "1.234568E+08", "1E-05"). Zero of either sign is "0"; non-numbers are "NaN", "Infinity" and
// "-Infinity". FormatInt writes plain decimal digits.
//
// FormatCompact writes an amount to be read at a glance: below 1,000 the number with at most two
// decimals and no trailing zeros ("999", "7.16", "0.5"); from 1,000 on three significant digits
// and a suffix ("1.23K", "45.6K", "789K", "1.23M", then B, T, and aa, ab, ... az, ba, ... for
// each further factor of 1,000). Digits are rounded to the nearest (999,999 reads "1M"); a
// negative amount has its minus sign in front; it never writes an exponent.
//
//   text->text = "$" + FormatFloat(moneyValue);     // 7.5 -> "$7.5", 12 -> "$12"
//   mergeText->text = "$" + FormatInt(mergeButtonCost);
//   FormatCompact(2637.021) == "2.64K"
#pragma once

#include <cstdint>
#include <string>

namespace tarmac {

std::string FormatFloat(float value);
std::string FormatInt(std::int64_t value);
std::string FormatCompact(double value);
// The suffix of the n-th factor of 1,000 (1: "K", 2: "M", 3: "B", 4: "T", 5: "aa", 6: "ab", ...).
std::string CompactSuffix(int thousands);

}  // namespace tarmac
