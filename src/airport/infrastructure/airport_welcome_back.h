// AirportWelcomeBack: the airport's welcome back (progress/welcome_back.h). While the player was
// away the airport earned at its recent rate: the gates' earnings per minute over the last five
// minutes of play, as RecentEarnings saved them with the last save. Collecting pays the amount
// into the money panel like an earning (saved at once, and every button refreshes). One per
// airport scene; main thread only.
//
//   (scene) {"type": "AirportWelcomeBack", "fields": {"moneyPanel": ..., "panel": ..., ...}}
#pragma once

#include "platform/core/object.h"
#include "progress/money_panel.h"
#include "progress/welcome_back.h"

class AirportWelcomeBack : public Game::Scripts::Managers::WelcomeBack {
  TARMAC_COMPONENT(AirportWelcomeBack)

  tarmac::Ref<MoneyPanel> moneyPanel;  // scene-configured: where the amount is paid

 protected:
  double IncomePerSecond() const override;
  void Pay(double amount) override;
};
