/*
 * Turns trigger contacts into movement of a fill image. Enter and exit events are filtered by
 * IsPlane and passed to IncreaseTraffic or DecreaseTraffic, which differ only in the sign they
 * give TweenBy. No count of planes is kept: the image's current fill is the only state.
 */
#include "airport/infrastructure/traffic.h"

#include "airport/fleet/plane.h"
#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"

#include <vector>

namespace {
constexpr float kTrafficTweenTime = 1;

// A contact counts when the collider belongs to a plane: a Plane on its object or a parent.
bool IsPlane(tarmac::Collider& other) { return other.gameObject().GetComponentInParent<Plane>() != nullptr; }
}  // namespace

void CheckTraffic::OnTriggerEnter(tarmac::Collider& other) {
  if (IsPlane(other)) IncreaseTraffic();
}

void CheckTraffic::OnTriggerExit(tarmac::Collider& other) {
  if (IsPlane(other)) DecreaseTraffic();
}

void CheckTraffic::IncreaseTraffic() { TweenBy(TrafficIncreaseValue); }

void CheckTraffic::DecreaseTraffic() { TweenBy(-TrafficIncreaseValue); }

void CheckTraffic::TweenBy(float step) {
  tarmac::Image* image = Fill.Get();
  if (!image) return;
  const float from = image->fillAmount();
  // The target is measured from the fill shown at this moment: at 0.3 with a step of 0.1 it is
  // 0.4. SetFrom pins the start to that same reading, so start and target stay one step apart.
  tarmac::Tween::Float<&tarmac::Image::fillAmount, &tarmac::Image::SetFillAmount>(*image, from + step,
                                                                                 kTrafficTweenTime)
      .SetFrom(from);
}

namespace {
const bool registered = [] {
  auto& r = tarmac::ComponentRegistry::Global();
  r.Register<CheckTraffic>()
      .Field("Fill", &CheckTraffic::Fill)
      .Field("TrafficIncreaseValue", &CheckTraffic::TrafficIncreaseValue)
      .Op("IncreaseTraffic", &CheckTraffic::IncreaseTraffic)
      .Op("DecreaseTraffic", &CheckTraffic::DecreaseTraffic)
      .Rule([](CheckTraffic& c, tarmac::ContentRuleContext& ctx) {
        ctx.Require("Fill", c.Fill);
        // The sensor hears the contacts of the trigger volume on its own object.
        std::vector<tarmac::Collider*> colliders;
        if (tarmac::SceneObject* self = ctx.object()) self->GetComponents<tarmac::Collider>(colliders);
        // One trigger among the object's colliders is enough; solid ones beside it are accepted.
        // The problem is reported only when the rule has an object to inspect.
        bool trigger = false;
        for (tarmac::Collider* collider : colliders) trigger = trigger || collider->isTrigger;
        if (ctx.object() && !trigger) ctx.Problem("", "needs a trigger collider on its object (the watched stretch of road)");
      })
      .Done();
  r.Register<TrafficBar>().Field("Fill", &TrafficBar::Fill).Field("fillAmount", &TrafficBar::fillAmount).Done();
  r.Register<Barrier>().Done();
  return true;
}();
}  // namespace
