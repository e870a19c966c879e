// The physics world: colliders, rigid bodies, trigger and collision reports, ray casts.
// Owned by the engine; stepped once per frame (frame order: engine.h).
#pragma once

namespace tarmac {

class Engine;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
  // Frame step "physics": move bodies, find overlaps, send reports.
  void Step(float dt) {}

 private:
  Engine& engine_;
};

}  // namespace tarmac
