// The settings of one math door: what it shows (type, title, signed factor) and the operation it
// applies. A plain value record, stored with its door in the scene and set from content as
// {"type": "Positive", "operationType": "Multiply", "factor": 2, "title": "Speed"}.
//
//   DoorItem item{DoorType::Positive, OperationType::Multiply, 2, "Speed"};
//   item.SignedFactor();   // "x2"
//   item.Calculate(3);     // 6
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/field_info.h"

namespace Game::Scripts::Runner {

// Which of the three panel materials a door shows.
enum class DoorType : std::int32_t { None = 0, Positive = 1, Negative = 2 };

enum class OperationType : std::int32_t { Additive = 0, Subtract = 1, Multiply = 2, Divide = 3 };

struct DoorItem {
  TARMAC_RECORD(DoorItem)

  DoorType type = DoorType::None;
  OperationType operationType = OperationType::Additive;
  float factor = 0;
  std::string title;

  // The operation's symbol ("+", "-", "x", "/"; none for any other value) followed by `factor`
  // in the general numeric format: x2, /0.5, +-3.
  std::string SignedFactor() const;
  // The operation applied to `value`; 0 for a `value` of 0 whatever the operation. Dividing by a
  // zero factor gives the float division's infinity.
  float Calculate(float value) const;
};

}  // namespace Game::Scripts::Runner
