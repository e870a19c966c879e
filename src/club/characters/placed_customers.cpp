/*
 * Converts the floor between a list of triples and one line of text. Parsing cuts the text at
 * spaces and hands each piece to ParseEntry, which takes three numbers off its front with
 * TakeNumber. A bad entry costs only itself; reading goes on with the next.
 */
#include "club/characters/placed_customers.h"

namespace Game::Scripts::Characters {

std::string EncodePlacedCustomers(const std::vector<PlacedCustomer>& placed) {
  std::string out;
  for (const PlacedCustomer& p : placed) {
    if (!out.empty()) out += ' ';
    out += std::to_string(p.level) + ':' + std::to_string(p.stage) + ':' + std::to_string(p.zone);
  }
  return out;
}

namespace {
// A number from 0 to 9999 at the start of `s`, consumed.
bool TakeNumber(std::string_view& s, int& out) {
  std::size_t n = 0;
  int v = 0;
  while (n < s.size() && n < 4 && s[n] >= '0' && s[n] <= '9') v = v * 10 + (s[n++] - '0');
  // A fifth digit fails the number instead of being cut off: "12345" is refused, not read as 1234.
  if (n == 0 || (n < s.size() && s[n] >= '0' && s[n] <= '9')) return false;
  s.remove_prefix(n);
  out = v;
  return true;
}

bool ParseEntry(std::string_view s, PlacedCustomer& p) {
  if (!TakeNumber(s, p.level) || s.empty() || s[0] != ':') return false;
  s.remove_prefix(1);
  if (!TakeNumber(s, p.stage) || s.empty() || s[0] != ':') return false;
  s.remove_prefix(1);
  // Nothing may follow the third number, so "0:0:3x" is refused.
  return TakeNumber(s, p.zone) && s.empty();
}
}  // namespace

std::vector<PlacedCustomer> ParsePlacedCustomers(std::string_view text, std::string& problem) {
  std::vector<PlacedCustomer> out;
  problem.clear();
  int bad = 0;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    std::string_view entry = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // Doubled or trailing spaces give empty pieces, which do not count as bad.
    if (entry.empty()) continue;
    PlacedCustomer p;
    // The limit counts accepted entries; once it is reached, even well-formed ones are counted as
    // bad.
    if (out.size() < kMaxPlacedCustomers && ParseEntry(entry, p)) {
      out.push_back(p);
    } else {
      ++bad;
    }
  }
  if (bad > 0) problem = std::to_string(bad) + " entries are not level:stage:zone (or past " + std::to_string(kMaxPlacedCustomers) + ")";
  return out;
}

}  // namespace Game::Scripts::Characters
