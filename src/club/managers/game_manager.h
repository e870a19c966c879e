// GameManager: the club's settings asset and start flag, and the balance label, which it
// rewrites every frame from the saved balance (general number format, no currency sign). A
// singleton manager: reach it as GameManager::Instance(). Main thread only.
//
//   const auto* settings = GameManager::Instance().settings.Get();
//   if (!GameManager::Instance().isGameStart) ...
#pragma once

#include "club/settings/game_settings.h"
#include "foundation/events/base_event.h"
#include "foundation/singleton.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Managers {

class GameManager : public Game::Scripts::Utilities::Singleton<GameManager> {
  TARMAC_COMPONENT(GameManager)

  tarmac::Ref<Game::Scripts::Events::VoidEvent> onCurrencyChange;  // for scene wiring; never raised
  tarmac::Ref<Game::Scripts::Settings::GameSettings> settings;      // every club price and income table
  int currentIndex = 0;      // customers bought in this run; not saved, nothing reads it
  bool isGameStart = false;  // false: the first stage opens at scene start
  tarmac::Ref<tarmac::Text> moneyText;

  // Every frame: moneyText shows the saved balance.
  void OnUpdate() override;
};

}  // namespace Game::Scripts::Managers
