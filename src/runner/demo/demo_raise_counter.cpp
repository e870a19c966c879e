/*
 * Keeps a count that starts at 0 and rewrites its label at start and after each call of the bound
 * operation.
 */
#include "runner/demo/demo_raise_counter.h"

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/format/number_format.h"

void DemoRaiseCounter::Count() {
  ++_count;
  Show();
}

void DemoRaiseCounter::OnStart() { Show(); }

void DemoRaiseCounter::Show() {
  // The count advances even when the label is gone. With the prefix "Door raises: " the third call
  // shows "Door raises: 3".
  if (tarmac::Text* t = label.Get()) t->text = prefix + tarmac::FormatInt(_count);
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoRaiseCounter>()
                            .Field("label", &DemoRaiseCounter::label)
                            .Field("prefix", &DemoRaiseCounter::prefix)
                            .Op("Count", &DemoRaiseCounter::Count)
                            .Rule([](DemoRaiseCounter& c, tarmac::ContentRuleContext& ctx) { ctx.Require("label", c.label); })
                            .Done();
}  // namespace
