// ClubWelcomeBack: the club's welcome back (progress/welcome_back.h). While the player was away
// the club earned what its saved customers earn: every customer put back on the floor at the
// load, at its level's income and the saved income step, per second. Collecting adds the amount
// to the saved balance, the club's earning path (saved at once); the scene's button also asks the
// other buttons to refresh their overlays. One per club scene; main thread only.
//
//   (scene) {"type": "ClubWelcomeBack", "fields": {"customerController": ..., "panel": ..., ...}}
#pragma once

#include "club/characters/customer_controller.h"
#include "platform/core/object.h"
#include "progress/welcome_back.h"

namespace Game::Scripts::Managers {

class ClubWelcomeBack : public WelcomeBack {
  TARMAC_COMPONENT(ClubWelcomeBack)

  tarmac::Ref<Characters::CustomerController> customerController;  // scene-configured: the floor

 protected:
  double IncomePerSecond() const override;
  void Pay(double amount) override;
};

}  // namespace Game::Scripts::Managers
