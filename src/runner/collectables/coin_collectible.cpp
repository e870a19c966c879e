/*
 * Makes the coin type known to scene content and passes its collecting on to the shared pick-up
 * behaviour.
 */
#include "runner/collectables/coin_collectible.h"

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"

namespace Game::Scripts::Runner {

// The coin's value plays no part here, so changing it does not alter what a touch does.
void CoinCollectible::Collect(Collector& collector) { CollectibleBase::Collect(collector); }

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CoinCollectible>()
                            .Field("collectibleEffectPrefab", &CoinCollectible::collectibleEffectPrefab)
                            .Field("value", &CoinCollectible::value)
                            .Rule([](CoinCollectible& c, tarmac::ContentRuleContext& ctx) {
                              // An empty effect is accepted; only one that is set must be a
                              // template.
                              if (c.collectibleEffectPrefab)
                                ctx.RequireTemplate("collectibleEffectPrefab", c.collectibleEffectPrefab);
                            })
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Runner
