// DemoKeyPress: demo-scene only. Stands for a key on screens without a keyboard: its Press
// operation (bound to an on-screen button's click) presses and releases `key` for the engine,
// so the next frame sees that key go down, exactly as if it had been typed. Owned by its
// scene object.
//
//   (scene) Button { onClick: [{object: "#red", op: "Press"}] }  DemoKeyPress { key: "Space" }
#pragma once

#include <string>

#include "platform/core/component.h"

class DemoKeyPress : public tarmac::Component {
  TARMAC_COMPONENT(DemoKeyPress)

  std::string key;  // scene-configured: an engine key name ("Space", "LeftControl", ...)

  void Press();
  int presses() const { return _presses; }

 private:
  int _presses = 0;
};
