/*
 * Gives pick-ups their default response to a collector and registers the type with its one field
 * and content rule.
 */
#include "runner/collectables/collectible_base.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/log.h"
#include "runner/collectables/collector.h"

namespace Game::Scripts::Runner {

void CollectibleBase::Collect(Collector& collector) {
  // Without an effect the call ends silently, so the log line also tells that the field was
  // filled. The effect is only tested here, never instantiated.
  if (!collectibleEffectPrefab) return;
  tarmac::Log::Info({"Collector : ", collector.gameObject().name()});
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CollectibleBase>()
                            .Field("collectibleEffectPrefab", &CollectibleBase::collectibleEffectPrefab)
                            .Rule([](CollectibleBase& c, tarmac::ContentRuleContext& ctx) {
                              if (c.collectibleEffectPrefab)
                                ctx.RequireTemplate("collectibleEffectPrefab", c.collectibleEffectPrefab);
                            })
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Runner
