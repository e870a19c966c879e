#include "samples/blade.h"

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/world.h"

void Blade::OnStart() {
  rb = tarmac::Ref<tarmac::RigidBody>(gameObject().GetComponent<tarmac::RigidBody>());
  sphereCollider = tarmac::Ref<tarmac::SphereCollider>(gameObject().GetComponent<tarmac::SphereCollider>());
  cam = tarmac::Ref<tarmac::Camera>(tarmac::Camera::Main());
}

void Blade::OnUpdate() {
  const tarmac::Input& input = tarmac::Engine::Current().input();
  if (input.GetPointerDown()) StartCutting();
  // A release ends the cut unless a new press followed it within the frame: a quick click
  // leaves the blade idle, not cutting while the pointer hovers.
  if (input.GetPointerUp() && !input.IsPointerHeld()) StopCutting();
  if (isCutting) UpdateCut();
}

void Blade::StartCutting() {
  // A press while a cut is still going (released and pressed again within one frame) ends
  // that cut's trail first, so no trail stays on the blade for good.
  LeaveTrail();
  isCutting = true;
  if (tarmac::SceneObject* trail = bladeTrail.Get())
    currentBladeTrail = tarmac::Ref<tarmac::SceneObject>(&tarmac::Engine::Current().Instantiate(*trail, &gameObject()));
  if (tarmac::SphereCollider* c = sphereCollider.Get()) c->SetEnabled(false);
  if (auto hit = PointerCast()) prevoiusPosition = *hit;
}

void Blade::StopCutting() {
  isCutting = false;
  LeaveTrail();
  if (tarmac::SphereCollider* c = sphereCollider.Get()) c->SetEnabled(false);
}

void Blade::LeaveTrail() {
  tarmac::SceneObject* trail = currentBladeTrail.Get();
  // Only a trail still riding on the blade: a release without a press finds none (none yet,
  // or the last one already left behind).
  if (!trail || trail->parent() != &gameObject()) return;
  trail->SetParent(nullptr, true);
  tarmac::Engine::Current().Destroy(*trail, 1.0f);
}

void Blade::UpdateCut() {
  std::optional<tarmac::Vector3> hit = PointerCast();
  if (!hit) return;
  const tarmac::Vector3 p = *hit;
  if (tarmac::RigidBody* body = rb.Get()) body->MovePosition(p);
  // Units per second; a frame without time (a paused game) measures no speed.
  const float dt = tarmac::DeltaTime();
  const float v = dt > 0 ? tarmac::Vector3::Distance(prevoiusPosition, p) / dt : 0;
  if (tarmac::SphereCollider* c = sphereCollider.Get()) c->SetEnabled(v > minCuttingVelocity);
  prevoiusPosition = p;
}

std::optional<tarmac::Vector3> Blade::PointerCast() const {
  const tarmac::Camera* camera = cam.Get();
  if (!camera) return std::nullopt;
  tarmac::Engine& engine = tarmac::Engine::Current();
  tarmac::Ray ray = camera->ScreenPointToRay(engine.input().pointerPosition());
  // The blade sits where the pointer last met the scene; a ray meeting the blade's own sphere
  // would pull it towards the camera frame after frame. Casts go on past the blade's colliders
  // (a ray starting inside a collider does not hit it).
  for (int pass = 0; pass < 4; ++pass) {
    std::optional<tarmac::RaycastHit> hit = engine.physics().Raycast(ray);
    if (!hit) return std::nullopt;
    const tarmac::Collider* c = hit->collider.Get();
    if (!c || &c->gameObject() != &gameObject()) return hit->point;
    ray = tarmac::Ray(hit->point + ray.direction * 1e-3f, ray.direction);
  }
  return std::nullopt;
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global()
        .Register<Blade>()
        .Field("bladeTrail", &Blade::bladeTrail)
        .Field("minCuttingVelocity", &Blade::minCuttingVelocity)
        .Rule([](Blade& b, tarmac::ContentRuleContext& ctx) {
          ctx.RequireTemplate("bladeTrail", b.bladeTrail);
          if (!b.gameObject().GetComponent<tarmac::RigidBody>())
            ctx.Problem("", "the blade's object needs a RigidBody (kinematic: the blade is moved, not simulated)");
          if (!b.gameObject().GetComponent<tarmac::SphereCollider>())
            ctx.Problem("", "the blade's object needs a SphereCollider to cut with");
        })
        .Done();
}  // namespace
