// DemoRunTally: demo-scene only. The runner demo's score for a run: a running value that starts
// at `startValue` and takes the operation of every door the player passes (DoorItem::Calculate,
// so once it is 0 it stays 0), the doors passed and the coins collected, shown on two labels.
// A new run (DemoRunLoop) starts the value again and keeps the best value a run ended with.
// No game logic uses it. Owned by its scene object.
//
//   (scene) DemoRunTally { valueLabel: {object: "#value"}, statsLabel: {object: "#stats"}, startValue: 1 }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "runner/doors/door_item.h"

class DemoRunTally : public tarmac::Component {
  TARMAC_COMPONENT(DemoRunTally)

  tarmac::Ref<tarmac::Text> valueLabel;  // scene-configured: "Value <value>"
  tarmac::Ref<tarmac::Text> statsLabel;  // scene-configured: coins, runs and the best value
  float startValue = 1;                  // scene-configured

  void OnCreate() override;  // the value starts at startValue
  void OnStart() override;   // shows it

  void PassDoor(const Game::Scripts::Runner::DoorItem& door);
  void CollectCoin();
  // Ends this run (its value counts for the best) and starts the next one.
  void NewRun();

  float value() const { return _value; }
  int doorsThisRun() const { return _doors; }
  int coinsThisRun() const { return _coins; }
  int runsFinished() const { return _runs; }
  int doorsPassed() const { return _doorsTotal; }   // over every run
  int coinsCollected() const { return _coinsTotal; }  // over every run
  float bestValue() const { return _best; }          // of the finished runs; startValue before
  float lastValue() const { return _last; }          // the last finished run's; startValue before

 private:
  void Show();

  float _value = 1, _best = 1, _last = 1;
  int _doors = 0, _coins = 0, _runs = 0, _doorsTotal = 0, _coinsTotal = 0;
};
