// LevelManager: six level channels for the scene to wire and a level index; nothing in the game
// raises the channels. A singleton manager: reach it as LevelManager::Instance().
//
//   LevelManager::Instance().LevelIndex(3);   // no channel is raised
#pragma once

#include "foundation/events/base_event.h"
#include "foundation/singleton.h"

namespace Game::Scripts::Managers {

class LevelManager : public Game::Scripts::Utilities::Singleton<LevelManager> {
  TARMAC_COMPONENT(LevelManager)

  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLevelStart;
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLevelFinish;
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLevelSuccess;
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLevelFail;
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLevelPause;
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLevelResume;

  int LevelIndex() const { return _levelIndex; }
  void LevelIndex(int value) { _levelIndex = value; }

 private:
  int _levelIndex = 0;  // not saved
};

}  // namespace Game::Scripts::Managers
