/*
 * Sets the road's model back from its resting place and lets one tween return it, so the scene's
 * own position is both the start of the calculation and the end of the slide.
 */
#include "airport/fleet/road.h"

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kDropBack = 200;  // units behind its place along the parent's z axis
}  // namespace

void Road::OnStart() {
  tarmac::SceneObject* m = model.Get();
  if (!m) return;
  tarmac::Transform& t = m->transform();
  // Must be read before the model is moved, because the tween ends here: a resting z of 30 starts
  // at -170 and returns to 30. The model waits at -170 while `delay` runs.
  const float restZ = t.localPosition().z;
  t.SetLocalPosition(t.localPosition() + tarmac::Vector3{0, 0, -kDropBack});
  tarmac::Tween::MoveLocalZ(*m, restZ, tarmac::Random::Range(0.8f, 1.0f))
      .SetEase(tarmac::Ease::OutBounce)
      .SetDelay(delay)
      .SetRealTime();
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<Road>()
                            .Field("model", &Road::model)
                            .Field("delay", &Road::delay)
                            .Rule([](Road& r, tarmac::ContentRuleContext& ctx) { ctx.Require("model", r.model); })
                            .Done();
}  // namespace
