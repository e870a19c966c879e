/*
 * Hands the whole wait to the engine as a delayed destruction in OnStart, so the component needs
 * no timer or update of its own.
 */
#include "samples/demo/demo_destroy_after_time.h"

#include <cmath>

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"

void DemoDestroyAfterTime::OnStart() { tarmac::Engine::Current().Destroy(gameObject(), lifeTime); }

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoDestroyAfterTime>()
                            .Field("lifeTime", &DemoDestroyAfterTime::lifeTime)
                            .Rule([](DemoDestroyAfterTime& d, tarmac::ContentRuleContext& ctx) {
                              // The finite check is needed beside the range check, because NaN < 0
                              // is false and positive infinity is not negative.
                              if (!std::isfinite(d.lifeTime) || d.lifeTime < 0)
                                ctx.Problem("lifeTime", "must be a number of seconds, 0 or more");
                            })
                            .Done();
}  // namespace
