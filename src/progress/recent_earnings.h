// RecentEarnings: the airport's recent rate of earning, what it earns while the player is away.
// It hears every gate's pay on the hub's OnPassThrough, keeps the last five minutes of play
// (earnings_window.h; money earned while away is not play and never enters it) and stores the
// earnings per minute over them in the progress record every kStoreEvery seconds of play (the
// store saves the record, and with it the time of the save). On load it starts from the rate
// saved by the last run, so a short run does not forget the play before it. One per airport
// scene, beside the money panel; main thread only.
//
//   (scene) onLoadData: [..., RecentEarnings.OnLoadData]
#pragma once

#include "platform/core/component.h"
#include "progress/earnings_window.h"

class RecentEarnings : public tarmac::Component {
  TARMAC_COMPONENT(RecentEarnings)

  static constexpr double kStoreEvery = 5;  // seconds of play

  // A listener on the load-complete channel calls this: the window starts at the saved rate.
  void OnLoadData();
  // The earnings per minute over the last five minutes of play.
  double PerMinute() const { return window_.PerMinute(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Count(int value);

  EarningsWindow window_;
  double sinceStore_ = 0;
  bool loaded_ = false;  // nothing is stored before the saved rate has been taken in
};
