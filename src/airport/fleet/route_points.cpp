/*
 * Turns a plane's entry into a trigger volume into a change of that plane's state. Take-off and
 * landing points start a routine on the plane and raise `isSpawning`; the transport point moves
 * the plane itself, then finishes in a routine of its own that lowers the flag again. Colliders
 * without a Plane are ignored.
 */
#include "airport/fleet/route_points.h"

#include "airport/fleet/plane.h"
#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/log.h"

namespace {
constexpr float kTransportSettle = 0.5f;  // seconds until the second move and the trails

// Route points look at the entering collider's own object only.
Plane* PlaneOf(tarmac::Collider& other) { return other.gameObject().GetComponent<Plane>(); }
}  // namespace

void TakeOffPoint::OnTriggerEnter(tarmac::Collider& other) {
  Plane* plane = PlaneOf(other);
  if (!plane) return;
  // The routine is started on the plane, not on this point, so the plane carries its own take-off.
  plane->StartRoutine(plane->TakeOffCo());
  plane->isSpawning = true;
  plane->speed = Plane::kCruiseSpeed;
}

void LandingCollider::OnTriggerEnter(tarmac::Collider& other) {
  Plane* plane = PlaneOf(other);
  if (!plane) return;
  plane->StartRoutine(plane->LandCo());
  plane->isSpawning = true;
  plane->speed = Plane::kCruiseSpeed;
}

void TransportPoint::OnTriggerEnter(tarmac::Collider& other) {
  Plane* plane = PlaneOf(other);
  if (!plane) return;
  // A plane with neither trail is not transported at all; one trail is enough to go on.
  if (!plane->trail1 && !plane->trail2) return;
  if (tarmac::SceneObject* t = plane->trail1.Get()) t->SetActive(false);
  if (tarmac::SceneObject* t = plane->trail2.Get()) t->SetActive(false);
  if (tarmac::SceneObject* target = targetPoint.Get())
    plane->transform().SetPosition(target->transform().position());
  tarmac::Log::Info({"transported ", plane->gameObject().name()});
  StartRoutine(MoveAgain(tarmac::Ref<Plane>(plane)));
}

tarmac::Routine TransportPoint::MoveAgain(tarmac::Ref<Plane> plane) {
  co_await tarmac::WaitSeconds(kTransportSettle);
  // The plane may have gone during the wait, so the reference is resolved again instead of keeping
  // a raw pointer across it.
  Plane* p = plane.Get();
  if (!p) co_return;
  // Cancels whatever distance the plane covered during the half second. The trails are switched on
  // only after this second jump, so they are still hidden while it happens.
  if (tarmac::SceneObject* target = targetPoint.Get()) p->transform().SetPosition(target->transform().position());
  if (p->trail1 && p->trail2) {
    p->trail1->SetActive(true);
    p->trail2->SetActive(true);
  }
  p->isSpawning = false;
}

namespace {
const bool registered = [] {
  auto& r = tarmac::ComponentRegistry::Global();
  r.Register<TakeOffPoint>().Done();
  r.Register<LandingCollider>().Done();
  r.Register<TransportPoint>()
      .Field("targetPoint", &TransportPoint::targetPoint)
      .Rule([](TransportPoint& t, tarmac::ContentRuleContext& ctx) { ctx.Require("targetPoint", t.targetPoint); })
      .Done();
  r.Register<MergePoint>().Done();
  return true;
}();
}  // namespace
