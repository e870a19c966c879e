// GateManager: the income upgrade of the airport. Each purchase opens the next paying gate of a
// scene-authored list, at a price that climbs along a fixed table; which list it walks depends
// on how many roads the size-up upgrade has opened (FirstGates with none, SecondGatess after
// the first, SecondGates after the second, ThirdGates after the third). It keeps the income
// button's price label and clickable state in step with the balance, saves the number of gates
// bought (ActiveGates) and the next price (IncomeButtonIndex), and opens the bought gates again
// when saved progress loads. One per airport scene; main thread only.
//
// The lists agree position by position (each is ThirdGates cut short): entry 0 is the gate
// open from the start, entry i the gate the i-th purchase opens. The restore relies on that.
//
//   income button: {"object": "#gates", "op": "AddGate"}; load listener: "OnLoadData"
//   SizeUp: gateManager->activateTakeOff1 = true; gateManager->CheckMoneyy();
#pragma once

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class Button;
class Text;
}  // namespace tarmac

class MoneyPanel;

class GateManager : public tarmac::Component {
  TARMAC_COMPONENT(GateManager)

  // The price after a purchase at position 1..9 is entry position - 1; it stays at the last
  // entry from position 10 on.
  static constexpr std::array<int, 9> kPriceTable{20, 38, 59, 73, 89, 113, 132, 152, 190};
  static constexpr int kMaxPosition = 10;  // the label reads "Max" at this position

  // Road flags: set by SizeUp (directly and through OnRoadLevelUpgrade), never cleared.
  bool activateTakeOff1 = false;
  bool activateTakeOff2 = false;
  bool activateLanding2 = false;

  std::vector<tarmac::Ref<tarmac::SceneObject>> FirstGates;    // no road opened
  std::vector<tarmac::Ref<tarmac::SceneObject>> SecondGatess;  // after the first road
  std::vector<tarmac::Ref<tarmac::SceneObject>> SecondGates;   // after the second road
  std::vector<tarmac::Ref<tarmac::SceneObject>> ThirdGates;    // after the third; the restore order

  tarmac::Ref<MoneyPanel> moneyPanel;
  tarmac::Ref<tarmac::Button> incomeButton;
  tarmac::Ref<tarmac::Text> incomeButtonText;
  int incomeCost = 0;  // price of the next gate; the saved price replaces it on load
  int indexValue = 1;  // position of the next gate in the current list
  int gateNum = 1;     // purchases made (saved as ActiveGates); the saved count replaces it on load
  tarmac::Ref<tarmac::Button> addGateButton;  // switched off when the gates run out (may be incomeButton)

  // ---- entry points bound in the scene
  // Buys the next gate: pays incomeCost, counts and saves, opens the gate at indexValue of the
  // current list. The button's clickable state is the only guard.
  void AddGate();
  // The load-complete listener: saved price and gate count, then the bought gates open again.
  void OnLoadData();

  // ---- hub targets (also called by SizeUp)
  void CheckMoney(int value);  // OnPassThrough: the refresh (the earning value is not used)
  void CheckMoneyy();          // OnMoneySpend: the same refresh
  void CheckActivity(int value);  // OnRoadLevelUpgrade: 0 first take-off road, 1 second, else landing

  // Opens ThirdGates entries 0..gateNum (the gates bought so far), stopping at the list's end.
  void ActivateGatesAtStart();

  // The list the flags select now.
  const std::vector<tarmac::Ref<tarmac::SceneObject>>& CurrentGates() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void Refresh();
  // Activates entry `index` of `list` when it is in range and still exists.
  static void Activate(const std::vector<tarmac::Ref<tarmac::SceneObject>>& list, int index);
  void SwitchOff();
};
