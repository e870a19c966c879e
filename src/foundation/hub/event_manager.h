// The airport's event hub: four process-wide multicast events that airport components join in
// their enable step and leave in their disable step. Not assets, no scene targets; they live
// from first use until the process ends. Main thread only.
//
//   EventManager::OnPassThrough.Add(this, &MoneyPanel::EarMoney);
//   EventManager::OnPassThrough.Invoke(plane.planeEarnValue);
#pragma once

#include "platform/core/multicast_event.h"

// A multicast event with one int argument (not the channel asset of Game::Scripts::Events).
class IntEvent : public tarmac::MulticastEvent<int> {};

// A multicast event with a panel index and a show flag.
class TutorialEvent : public tarmac::MulticastEvent<int, bool> {};

class EventManager {
 public:
  EventManager() = delete;

  static inline IntEvent OnPassThrough;                    // a plane paid at a gate: its earning value
  static inline tarmac::MulticastEvent<> OnMoneySpend;     // a purchase
  static inline IntEvent OnRoadLevelUpgrade;               // a road opened: 0, 1, else 2
  static inline TutorialEvent OnTutorialPanel;             // show or hide tutorial panel i
};
