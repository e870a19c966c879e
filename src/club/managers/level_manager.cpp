/*
 * Registers LevelManager with the component registry during static initialisation, so that content
 * can wire its channels and call its index setter by name.
 */
#include "club/managers/level_manager.h"

#include "platform/core/component_registry.h"

namespace Game::Scripts::Managers {
namespace {
// LevelIndex is overloaded as getter and setter; the cast selects the one taking an int, since the
// bare member pointer would be ambiguous.
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<LevelManager>()
                            .Field("dontDestroy", &LevelManager::dontDestroy)
                            .Field("onLevelStart", &LevelManager::onLevelStart)
                            .Field("onLevelFinish", &LevelManager::onLevelFinish)
                            .Field("onLevelSuccess", &LevelManager::onLevelSuccess)
                            .Field("onLevelFail", &LevelManager::onLevelFail)
                            .Field("onLevelPause", &LevelManager::onLevelPause)
                            .Field("onLevelResume", &LevelManager::onLevelResume)
                            .Op("LevelIndex", static_cast<void (LevelManager::*)(int)>(&LevelManager::LevelIndex))
                            .Done();
}  // namespace
}  // namespace Game::Scripts::Managers
