/*
 * Registers CheckPassability and its isavailable field with the global component registry during
 * static initialisation.
 */
#include "airport/fleet/check_passability.h"

#include "platform/core/component_registry.h"

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CheckPassability>()
                            .Field("isavailable", &CheckPassability::isavailable)
                            .Done();
}  // namespace
