/*
 * Holds the figures for the current run, the finished runs and the whole session, and redraws both
 * labels after every change. Doors and coins feed the current run; NewRun moves its result into
 * the last and best values before resetting it.
 */
#include "runner/demo/demo_run_tally.h"

#include <cmath>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/format/number_format.h"

// Set at creation so the configured start value is in place before OnStart first shows it.
void DemoRunTally::OnCreate() { _value = _best = _last = startValue; }

void DemoRunTally::OnStart() { Show(); }

void DemoRunTally::PassDoor(const Game::Scripts::Runner::DoorItem& door) {
  // Each door works on the result of the one before, so the order of passing can change the final
  // value.
  _value = door.Calculate(_value);
  ++_doors;
  ++_doorsTotal;
  Show();
}

void DemoRunTally::CollectCoin() {
  ++_coins;
  ++_coinsTotal;
  Show();
}

void DemoRunTally::NewRun() {
  _last = _value;
  // The first finished run sets the best even if it is below startValue: from 1 down to 0.5 gives
  // a best of 0.5. A NaN best would lose no comparison, so it is tested for and replaced.
  if (_runs == 0 || _value > _best || std::isnan(_best)) _best = _value;
  ++_runs;
  _value = startValue;
  // The counts over all runs are left alone; only the per-run ones restart.
  _doors = _coins = 0;
  Show();
}

void DemoRunTally::Show() {
  if (tarmac::Text* t = valueLabel.Get()) t->text = "Value " + tarmac::FormatFloat(_value);
  if (tarmac::Text* t = statsLabel.Get()) {
    std::string s = "Coins " + tarmac::FormatInt(_coins);
    // Until a run has finished, last and best merely hold startValue, so they are not shown.
    if (_runs > 0) s += " · Last " + tarmac::FormatFloat(_last) + " · Best " + tarmac::FormatFloat(_best);
    t->text = s;
  }
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoRunTally>()
                            .Field("valueLabel", &DemoRunTally::valueLabel)
                            .Field("statsLabel", &DemoRunTally::statsLabel)
                            .Field("startValue", &DemoRunTally::startValue)
                            .Op("NewRun", &DemoRunTally::NewRun)
                            .Rule([](DemoRunTally& t, tarmac::ContentRuleContext& ctx) {
                              ctx.Require("valueLabel", t.valueLabel);
                              ctx.Require("statsLabel", t.statsLabel);
                            })
                            .Done();
}  // namespace
