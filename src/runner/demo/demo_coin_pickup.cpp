/*
 * Reacts to a trigger contact by hiding the coin's renderers, spawning a short-lived effect and
 * informing the tally, with one flag that makes all of this happen once.
 */
#include "runner/demo/demo_coin_pickup.h"

#include <vector>

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "runner/collectables/collector.h"

void DemoCoinPickup::OnTriggerEnter(tarmac::Collider& other) {
  if (_collected) return;
  const auto* collector = other.gameObject().GetComponent<Game::Scripts::Runner::Collector>();
  // Other objects and disabled collectors leave before the flag is set, so they do not use up the
  // coin's single count.
  if (!collector || !collector->IsActiveAndEnabled()) return;
  _collected = true;
  std::vector<tarmac::Renderer*> renderers;
  gameObject().GetComponentsInChildren<tarmac::Renderer>(renderers, true);
  // Only drawing is switched off, so the object stays active and its other components go on
  // hearing contacts.
  for (tarmac::Renderer* r : renderers) r->SetEnabled(false);
  tarmac::Engine& engine = tarmac::Engine::Current();
  // An empty effect skips just the burst; the coin is still hidden and counted.
  if (tarmac::SceneObject* tmpl = effect.Get()) {
    tarmac::SceneObject& burst = engine.Instantiate(*tmpl, transform().position(), tarmac::Quaternion::Identity());
    // Schedules the copy's removal right away, so this component need not keep track of it.
    engine.Destroy(burst, effectLifetime);
  }
  if (DemoRunTally* t = tally.Get()) t->CollectCoin();
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoCoinPickup>()
                            .Field("tally", &DemoCoinPickup::tally)
                            .Field("effect", &DemoCoinPickup::effect)
                            .Field("effectLifetime", &DemoCoinPickup::effectLifetime)
                            .Rule([](DemoCoinPickup& c, tarmac::ContentRuleContext& ctx) {
                              ctx.Require("tally", c.tally);
                              if (c.effect) ctx.RequireTemplate("effect", c.effect);
                            })
                            .Done();
}  // namespace
