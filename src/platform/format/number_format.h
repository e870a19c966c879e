// Number formatting for the texts the games show. FormatFloat writes a 32-bit float in the
// general numeric format: at most seven significant digits, no digit grouping, trailing zeros
// dropped; exponent form when the decimal exponent is 7 or more or below -4 ("1E+07",
// "1.234568E+08", "1E-05"). Zero of either sign is "0"; non-numbers are "NaN", "Infinity" and
// "-Infinity". FormatInt writes plain decimal digits.
//
//   text->text = "$" + FormatFloat(moneyValue);     // 7.5 -> "$7.5", 12 -> "$12"
//   mergeText->text = "$" + FormatInt(mergeButtonCost);
#pragma once

#include <cstdint>
#include <string>

namespace tarmac {

std::string FormatFloat(float value);
std::string FormatInt(std::int64_t value);

}  // namespace tarmac
