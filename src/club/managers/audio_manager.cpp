/*
 * Registers AudioManager with a single field, `dontDestroy`, which the class does not declare
 * itself but inherits from its Singleton base.
 */
#include "club/managers/audio_manager.h"

#include "platform/core/component_registry.h"

namespace Game::Scripts::Managers {
namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<AudioManager>()
                            .Field("dontDestroy", &AudioManager::dontDestroy)
                            .Done();
}  // namespace
}  // namespace Game::Scripts::Managers
