/*
 * Registers Zone with its one content field, so a scene can set IsAvailable beforehand.
 */
#include "club/zones/zone.h"

#include "platform/core/component_registry.h"

namespace Game::Scripts::Zones {
namespace {
const bool registered =
    tarmac::ComponentRegistry::Global().Register<Zone>().Field("IsAvailable", &Zone::IsAvailable).Done();
}  // namespace
}  // namespace Game::Scripts::Zones
