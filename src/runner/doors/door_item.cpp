/*
 * Formats a door's operation as text, applies it to a number and registers the record for content.
 * Both methods switch on operationType, so a new operation needs a case in each and a name in the
 * registered list.
 */
#include "runner/doors/door_item.h"

#include "platform/core/component_registry.h"
#include "platform/format/number_format.h"

namespace Game::Scripts::Runner {

std::string DoorItem::SignedFactor() const {
  const char* symbol = "";
  switch (operationType) {
    case OperationType::Additive: symbol = "+"; break;
    case OperationType::Subtract: symbol = "-"; break;
    case OperationType::Multiply: symbol = "x"; break;
    case OperationType::Divide: symbol = "/"; break;
  }
  return symbol + tarmac::FormatFloat(factor);
}

float DoorItem::Calculate(float value) const {
  // Returning early means Additive 5 on 0 gives 0, not 5, and 0 divided by a zero factor gives 0,
  // not NaN.
  if (value == 0) return 0;
  switch (operationType) {
    case OperationType::Additive: return factor + value;
    case OperationType::Subtract: return value - factor;
    case OperationType::Multiply: return factor * value;
    case OperationType::Divide: return value / factor;
  }
  return value;
}

namespace {
// The name lists carry no numbers, so their order must match the enumerators' values.
const bool registered = tarmac::ComponentRegistry::Global()
                            .RegisterRecord<DoorItem>()
                            .Enum("type", &DoorItem::type, {"None", "Positive", "Negative"})
                            .Enum("operationType", &DoorItem::operationType, {"Additive", "Subtract", "Multiply", "Divide"})
                            .Field("factor", &DoorItem::factor)
                            .Field("title", &DoorItem::title)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Runner
