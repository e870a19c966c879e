// The club's floor as it is saved: one (level, stage, zone) triple per placed customer, in the
// order the customers were added, kept in the progress record's `customersPlaced` text as
// "level:stage:zone" entries separated by spaces ("0:0:3 1:1:0"). Level is the customer's
// State value; stage and zone are positions in ZoneController::stages and Stage::zones.
// Plain functions; the text is read without trusting it.
//
//   std::string text = EncodePlacedCustomers(placed);
//   auto back = ParsePlacedCustomers(text, problem);   // empty with `problem` set when damaged
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Game::Scripts::Characters {

struct PlacedCustomer {
  int level = 0;
  int stage = 0;
  int zone = 0;
  bool operator==(const PlacedCustomer&) const = default;
};

// The longest floor read back (far more zones than any club has).
inline constexpr std::size_t kMaxPlacedCustomers = 10000;

std::string EncodePlacedCustomers(const std::vector<PlacedCustomer>& placed);
// Every well-formed entry; an entry that is not three numbers from 0 to 9999 joined by ':' is
// skipped and described in `problem` (empty when the text was clean).
std::vector<PlacedCustomer> ParsePlacedCustomers(std::string_view text, std::string& problem);

}  // namespace Game::Scripts::Characters
