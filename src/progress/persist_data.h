// PersistData: the player's lasting progress in one game, one record per game (each game's
// scene names the file it is kept in). The sixteen fields of the first version keep their names
// and types; later fields stand beside them, and a file without them loads as before. The
// airport keeps prices in the "...ButtonIndex" fields that the club reads as steps and counters
// (see persist_manager.h). Plain value; a new record is all zeros.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/field_info.h"
#include "platform/save/layout.h"

namespace Game::Scripts::Managers {

struct PersistData {
  TARMAC_RECORD(PersistData)
  float money = 0;
  float addButtonCostIndex = 0;
  std::int32_t sizeUpButtonIndex = 0;
  std::int32_t incomeButtonIndex = 0;
  std::int32_t mergeButtonIndex = 0;
  std::int32_t activeRoads = 0;
  std::int32_t activeGates = 0;
  std::int32_t lvl1planes = 0;
  std::int32_t lvl2planes = 0;
  std::int32_t lvl3planes = 0;
  std::int32_t lvl4planes = 0;
  std::int32_t lvl5planes = 0;
  std::int32_t lvl6planes = 0;
  std::int32_t lvl7planes = 0;
  std::int32_t lvl8planes = 0;
  std::int32_t lvl9planes = 0;
  // Beside the first sixteen:
  double balance = 0;            // the balance in double precision; `money` holds it as a float too
  std::string customersPlaced;   // club: "level:stage:zone" per placed customer, space-separated
  std::int32_t startPlanesGiven = 0;  // airport: bit i set once spawner i has given its free plane
  double lastSaveTime = 0;             // wall clock at the last save: seconds since 1970-01-01 UTC; 0 never
  double recentEarningsPerMinute = 0;  // airport: what the gates paid per minute over the last five minutes of play

  bool operator==(const PersistData&) const = default;

  // How the record is stored: every field under its own name and type.
  static const tarmac::SaveLayout<PersistData>& Layout();
};

}  // namespace Game::Scripts::Managers
