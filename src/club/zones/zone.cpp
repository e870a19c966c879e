#include "club/zones/zone.h"

#include "platform/component_registry.h"

namespace Game::Scripts::Zones {
namespace {
const bool registered =
    tarmac::ComponentRegistry::Global().Register<Zone>().Field("IsAvailable", &Zone::IsAvailable).Done();
}  // namespace
}  // namespace Game::Scripts::Zones
