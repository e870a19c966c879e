// SizeUp: the size-up upgrade of the airport (road expansion). Four purchases grow the airport:
// the first three open the three roads below the fleet controller's object one by one (child 0
// the first take-off road, child 1 the second take-off road, child 2 the second landing road),
// each announced on EventManager::OnRoadLevelUpgrade with 0, 1 or 2 so the fleet controller
// puts that road's spawner to work; the fourth shows the helipad and its unlock screen, after
// which the button reads "Max". Every price is twice the last plus 25. It saves the number of
// roads opened (ActiveRoads, 4 once the helipad is bought) and the next price
// (SizeUpButtonIndex), rebuilds the same airport when saved progress loads, and shows the road
// tutorial panel (2) once the upgrade is affordable after the first plane. It sits on the same
// object as PlaneSpawners, which reads `isOnceAddRoad2` for its merge tutorial. One per airport
// scene; main thread only.
//
//   size-up button: {"object": "#spawners", "component": "SizeUp", "op": "AddRoad"}
//   load listener: {"object": "#spawners", "component": "SizeUp", "op": "OnLoadData"}
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class Button;
class Text;
}  // namespace tarmac

class MoneyPanel;
class GateManager;
class PlaneSpawners;

class SizeUp : public tarmac::Component {
  TARMAC_COMPONENT(SizeUp)

  static constexpr int kRoads = 3;         // road children of this object, opened in order
  static constexpr int kHelipadStep = 4;   // roadValue once the helipad is bought too
  static constexpr int kNoTutorial = 2;    // CheckMoney's value from the first frame

  int roadValue = 0;  // roads opened (4: and the helipad); the index of the next road child
  tarmac::Ref<MoneyPanel> moneyPanel;
  tarmac::Ref<tarmac::Button> sizeUpButton;
  tarmac::Ref<tarmac::Text> sizeUpButtonText;
  int sizeUpCost = 0;  // price of the next purchase; the saved price replaces it on load
  tarmac::Ref<tarmac::SceneObject> Hellipad;  // inactive until the fourth purchase
  tarmac::Ref<GateManager> gateManager;       // receives the road flags
  tarmac::Ref<tarmac::SceneObject> UnlockUI;  // the helipad's unlock screen
  int pressedValue = 0;       // purchases made since the scene started (not saved)
  bool isDone = false;        // the helipad is bought: nothing more to buy
  bool isOnceAddRoad = false;   // the road tutorial panel has been shown in this run
  bool isOnceAddRoad2 = false;  // a road expansion has been bought in this run

  // ---- entry points bound in the scene
  // Buys the next step: pays sizeUpCost, raises and saves the price, opens road `roadValue` or,
  // with all three open, the helipad. The button's clickable state is the only balance guard.
  void AddRoad();
  // The load-complete listener: saved price and road count, then the opened roads again.
  void OnLoadData();

  // ---- hub targets
  // OnPassThrough (the earning value), the first frame (2) and the load and purchase (1): the
  // refresh, which may show the road tutorial panel unless `value` is 2.
  void CheckMoney(int value);
  void CheckMoneyy();  // OnMoneySpend: the refresh without the tutorial rule

  // Opens again what `roadValue` says was bought: the roads in order, each announced, and the
  // helipad for 4.
  void AddRoadAtStart();

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Refresh(bool tutorial);
  // Announces road `r` (0..2), opens its child and sets the gate manager's flag for it.
  void OpenRoad(int r);
  PlaneSpawners* Fleet() const;
};
