#include "airport/infrastructure/gate.h"

#include <string>

#include "airport/fleet/plane.h"
#include "foundation/hub/event_manager.h"
#include "foundation/pool/object_pooler.h"
#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "progress/floating_text.h"

namespace {
constexpr int kIncomePopupItem = 0;  // the pool item of the income popup
constexpr float kBounceFrom = 2;     // the model bounces in from double size
constexpr float kParticleScale = 1.5f, kParticleTime = 0.1f;
const tarmac::Vector3 kClosed{0, 90, 0};
const tarmac::Vector3 kOpenPaying{0, 180, 0};
const tarmac::Vector3 kOpenFree{0, 0, 0};

// A contact counts when the collider belongs to a plane: a Plane on its object or a parent.
Plane* PlaneOf(tarmac::Collider& other) { return other.gameObject().GetComponentInParent<Plane>(); }
}  // namespace

void Gate::OnStart() {
  OP = ObjectPooler::SharedInstance;
  tarmac::SceneObject* m = model.Get();
  if (!m) return;
  const tarmac::Vector3 rest = m->transform().localScale();
  m->transform().SetLocalScale(tarmac::Vector3::One() * kBounceFrom);
  const float d = tarmac::Random::Range(0.8f, 1.0f);
  tarmac::Tween::Scale(*m, rest, d).SetEase(tarmac::Ease::OutBounce).SetDelay(delay).SetRealTime();
  if (tarmac::SceneObject* fx = particleObject.Get()) {
    tarmac::Tween::Scale(*fx, kParticleScale, kParticleTime)
        .SetDelay(d * 0.5f + delay)
        .SetRealTime()
        .OnStart([fxRef = tarmac::Ref<tarmac::SceneObject>(fx)] {
          if (tarmac::SceneObject* p = fxRef.Get()) p->SetActive(true);
        });
  }
}

void Gate::OnTriggerEnter(tarmac::Collider& other) {
  Plane* plane = PlaneOf(other);
  if (!plane) return;
  if (isR) {
    tarmac::Tween::RotateLocal(model, kOpenFree, openTime).SetEase(gateOpenEase);
    return;
  }
  tarmac::Tween::RotateLocal(model, kOpenPaying, openTime).SetEase(gateOpenEase);
  EventManager::OnPassThrough.Invoke(plane->planeEarnValue);
  // A pool without items hands out nothing, like a pool with no free copy.
  ObjectPooler* pool = OP.Get();
  if (!pool || static_cast<int>(pool->itemsToPool.size()) <= kIncomePopupItem) return;
  if (tarmac::SceneObject* popup = pool->GetPooledObject(kIncomePopupItem)) {
    popup->SetActive(true);
    popup->transform().SetPosition(transform().position());
    // The popup tells the amount: "+$13" (in the compact format when its text asks for it).
    if (auto* words = popup->GetComponentInChildren<tarmac::Text3D>()) words->SetWholeNumber(popupPrefix, plane->planeEarnValue);
  }
}

void Gate::OnTriggerExit(tarmac::Collider& other) {
  if (!PlaneOf(other)) return;
  tarmac::Tween::RotateLocal(model, kClosed, closeTime).SetEase(gateCloseEase);
}

namespace {
void GateRule(Gate& g, tarmac::ContentRuleContext& ctx) {
  ctx.Require("model", g.model);
  ctx.Require("particleObject", g.particleObject);
  // Income popups come from item 0 of the scene's pool; a pooled popup must go back to the pool
  // by deactivating itself, which FloatingText does for pool copies.
  const auto pools = ctx.FindComponents<ObjectPooler>();
  if (pools.empty()) {
    ctx.Problem("", "needs an ObjectPooler in the scene with the income popup as item 0");
    return;
  }
  for (ObjectPooler* pool : pools) {
    if (pool->itemsToPool.empty()) continue;
    const tarmac::SceneObject* popup = pool->itemsToPool[kIncomePopupItem].objectToPool.Get();
    if (popup && popup->GetComponent<FloatingText>()) return;
  }
  ctx.Problem("", "the scene's ObjectPooler needs the income popup (a template with a FloatingText) as item 0");
}

const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<Gate>()
                            .Field("model", &Gate::model)
                            .Enum("gateOpenEase", &Gate::gateOpenEase,
                                  {"Linear", "OutQuad", "InOutCubic", "InOutBack", "OutBounce", "OutElastic"})
                            .Enum("gateCloseEase", &Gate::gateCloseEase,
                                  {"Linear", "OutQuad", "InOutCubic", "InOutBack", "OutBounce", "OutElastic"})
                            .Field("openTime", &Gate::openTime)
                            .Field("closeTime", &Gate::closeTime)
                            .Field("delay", &Gate::delay)
                            .Field("particleObject", &Gate::particleObject)
                            .Field("OP", &Gate::OP)
                            .Field("isR", &Gate::isR)
                            .Field("popupPrefix", &Gate::popupPrefix)
                            .Rule(GateRule)
                            .Done();
}  // namespace
