/*
 * Registers GuiManager with the component registry during static initialisation, exposing
 * dontDestroy as the one field content can set.
 */
#include "club/managers/gui_manager.h"

#include "platform/core/component_registry.h"

namespace Game::Scripts::Managers {
namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<GuiManager>()
                            .Field("dontDestroy", &GuiManager::dontDestroy)
                            .Done();
}  // namespace
}  // namespace Game::Scripts::Managers
