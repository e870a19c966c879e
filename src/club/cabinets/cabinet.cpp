/*
 * Registers Cabinet with the component registry and exposes `duration` as a field under that name.
 */
#include "club/cabinets/cabinet.h"

#include "platform/core/component_registry.h"

namespace Game::Scripts::Cabinets {
namespace {
const bool registered =
    tarmac::ComponentRegistry::Global().Register<Cabinet>().Field("duration", &Cabinet::duration).Done();
}  // namespace
}  // namespace Game::Scripts::Cabinets
