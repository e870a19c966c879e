// GuiManager: the club's interface singleton; it has no fields and no behaviour yet. Reach it
// as GuiManager::Instance().
#pragma once

#include "foundation/singleton.h"

namespace Game::Scripts::Managers {

class GuiManager : public Game::Scripts::Utilities::Singleton<GuiManager> {
  TARMAC_COMPONENT(GuiManager)
};

}  // namespace Game::Scripts::Managers
