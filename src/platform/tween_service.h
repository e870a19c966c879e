// The tween service: every running tween, advanced once per frame (frame order: engine.h).
// Owned by the engine.
#pragma once

namespace tarmac {

class TweenService {
 public:
  // Frame step "tweens advance".
  void Advance(float dt, float unscaledDt) {}
};

}  // namespace tarmac
