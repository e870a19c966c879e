// AudioManager: the club's audio singleton; it has no fields and no behaviour yet. Reach it as
// AudioManager::Instance().
#pragma once

#include "foundation/singleton.h"

namespace Game::Scripts::Managers {

class AudioManager : public Game::Scripts::Utilities::Singleton<AudioManager> {
  TARMAC_COMPONENT(AudioManager)
};

}  // namespace Game::Scripts::Managers
