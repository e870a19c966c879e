/*
 * Sends a named key to the engine's input as a down and an up together when the registered Press
 * operation runs. The content rule uses the same name lookup as Press, so both accept the same
 * names.
 */
#include "samples/demo/demo_key_press.h"

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

void DemoKeyPress::Press() {
  const std::optional<tarmac::Key> k = tarmac::KeyFromName(key);
  // An unknown or empty name that gives no key sends nothing and leaves the count as it was.
  if (!k) return;
  // Input pushed now is applied at the start of the next frame: down there, and up again.
  tarmac::Input& input = tarmac::Engine::Current().input();
  // The down goes in before the up, so the key does not stay held.
  input.PushKey(*k);
  input.PushKeyUp(*k);
  ++_presses;
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoKeyPress>()
                            .Field("key", &DemoKeyPress::key)
                            .Op("Press", &DemoKeyPress::Press)
                            .Rule([](DemoKeyPress& p, tarmac::ContentRuleContext& ctx) {
                              if (!tarmac::KeyFromName(p.key))
                                ctx.Problem("key", "'" + p.key +
                                                       "' is not a key name (Space, LeftControl, RightControl, "
                                                       "Escape, Return, LeftArrow, RightArrow)");
                            })
                            .Done();
}  // namespace
