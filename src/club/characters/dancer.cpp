/*
 * Registers Dancer without any fields, which makes the marker known to the component registry.
 */
#include "club/characters/dancer.h"

#include "platform/core/component_registry.h"

namespace Game::Scripts::Characters {
namespace {
const bool registered = tarmac::ComponentRegistry::Global().Register<Dancer>().Done();
}  // namespace
}  // namespace Game::Scripts::Characters
