// State: a customer's level. Level n of the club is the value n - 1 (a level-1 customer is
// First). The value indexes three parallel tables: GameSettings::customerLevelIncome,
// ZoneController::stages and CustomerController::customerPrefabs.
#pragma once

#include <cstdint>

namespace Game::Scripts::Characters {

enum class State : std::int32_t {
  First = 0,
  Second = 1,
  Third = 2,
  Fourth = 3,
  fifth = 4,
  sixth = 5,
  seventh = 6,
  eighth = 7,
  ninth = 8,
  tenth = 9,
};

inline constexpr int kStateCount = 10;

// The names content writes for the values 0 to 9.
#define TARMAC_CLUB_STATE_NAMES \
  { "First", "Second", "Third", "Fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth" }

}  // namespace Game::Scripts::Characters
