/*
 * Turns pointer drags and arrow keys into a target x, then sets the body's sideways velocity so
 * that the player closes the gap. Input changes only the target; the object's position is read
 * here and left to the physics step to move. OnStart must run first, since it finds the body and
 * makes the starting x the target.
 */
#include "runner/demo/demo_steer.h"

#include <algorithm>

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

void DemoSteer::OnStart() {
  _body = tarmac::Ref<tarmac::RigidBody>(gameObject().GetComponent<tarmac::RigidBody>());
  _target = transform().position().x;
}

void DemoSteer::OnUpdate() {
  const tarmac::Input& input = tarmac::Engine::Current().input();
  const float dt = tarmac::DeltaTime();
  if (input.GetPointer() && !input.IsPointerOverUi()) {
    const tarmac::Vector2 p = input.pointerPosition();
    // The frame of a press only records the pointer, as _last still holds the previous drag's end.
    // With dragUnits 12, dragging a quarter of the screen adds 3.
    if (_dragging && !input.GetPointerDown()) _target += (p.x - _last.x) / input.screenSize().x * dragUnits;
    _dragging = true;
    _last = p;
  } else {
    _dragging = false;
  }
  const int keys = (input.GetKey(tarmac::Key::RightArrow) ? 1 : 0) - (input.GetKey(tarmac::Key::LeftArrow) ? 1 : 0);
  _target += static_cast<float>(keys) * keySpeed * dt;
  _target = std::clamp(_target, -halfWidth, halfWidth);

  tarmac::RigidBody* body = _body.Get();
  if (!body) return;
  const float gap = _target - transform().position().x;
  // At dt 0.02 a gap of 0.1 needs speed 5; a gap of 1 needs 50 and is cut to 25.
  body->velocity.x = dt > 0 ? std::clamp(gap / dt, -sideSpeed, sideSpeed) : 0;
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global()
        .Register<DemoSteer>()
        .Field("halfWidth", &DemoSteer::halfWidth)
        .Field("dragUnits", &DemoSteer::dragUnits)
        .Field("keySpeed", &DemoSteer::keySpeed)
        .Field("sideSpeed", &DemoSteer::sideSpeed)
        .Rule([](DemoSteer& s, tarmac::ContentRuleContext& ctx) {
          const tarmac::RigidBody* body = s.gameObject().GetComponent<tarmac::RigidBody>();
          if (!body || body->isKinematic)
            ctx.Problem("", "the player's object needs a dynamic RigidBody (it is steered through its velocity)");
          // The negated form also rejects NaN.
          if (!(s.halfWidth >= 0)) ctx.Problem("halfWidth", "must be 0 or more");
          if (!(s.sideSpeed > 0)) ctx.Problem("sideSpeed", "must be above 0");
        })
        .Done();
}  // namespace
