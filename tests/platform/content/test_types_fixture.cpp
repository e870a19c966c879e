// Registers the content suites' test types (test_types.h) once per binary.
#include "test_types.h"

namespace content_test {
namespace {

// The lambda is called where it is defined, so initialising this constant runs the registrations
// during static initialisation, ahead of the test bodies. The value itself carries nothing. Each
// chain starts from a type and is closed by Done().
const bool registered = [] {
  auto& r = ComponentRegistry::Global();
  // The quoted names are given separately from the member pointers, so renaming a member in C++
  // leaves its registered name as it was until the string is edited too.
  r.RegisterRecord<ContentItem>()
      .Field("objectToPool", &ContentItem::objectToPool)
      .Field("amountToPool", &ContentItem::amountToPool)
      .Field("shouldExpand", &ContentItem::shouldExpand)
      .Done();
  r.RegisterAsset<ContentChannel>()
      .Field("value", &ContentChannel::value)
      .Field("weights", &ContentChannel::weights)
      .Field("next", &ContentChannel::next)
      .Field("prefab", &ContentChannel::prefab)
      .Done();
  r.RegisterAsset<ContentTable>()
      .Field("prices", &ContentTable::prices)
      .Field("multiplier", &ContentTable::multiplier)
      .Rule([](ContentTable& t, ContentRuleContext& ctx) { ctx.RequireCount("prices", t.prices.size(), 1); })
      .Done();
  // Hit is also an operation name of ContentOther below; the two stay apart because each chain
  // registers names for its own type.
  r.Register<ContentTarget>()
      .Op("Hit", &ContentTarget::Hit)
      .Op("Take", &ContentTarget::Take)
      .Op("Count", &ContentTarget::Count)
      .Op("Say", &ContentTarget::Say)
      .Done();
  r.Register<ContentOther>().Op("Hit", &ContentOther::Hit).Done();
  // The enum entry lists names without values, so their order is the only thing here that ties
  // Slow, Fast and Warp to the enumerators.
  r.Register<ContentProbe>()
      .Field("flag", &ContentProbe::flag)
      .Field("count", &ContentProbe::count)
      .Field("speed", &ContentProbe::speed)
      .Field("label", &ContentProbe::label)
      .Field("size", &ContentProbe::size)
      .Field("offset", &ContentProbe::offset)
      .Field("turn", &ContentProbe::turn)
      .Field("tint", &ContentProbe::tint)
      .Enum("mode", &ContentProbe::mode, {"Slow", "Fast", "Warp"})
      .Field("other", &ContentProbe::other)
      .Field("target", &ContentProbe::target)
      .Field("channel", &ContentProbe::channel)
      .Field("table", &ContentProbe::table)
      .Field("tmpl", &ContentProbe::tmpl)
      .Field("prefab", &ContentProbe::prefab)
      .Field("numbers", &ContentProbe::numbers)
      .Field("points", &ContentProbe::points)
      .Field("targets", &ContentProbe::targets)
      .Field("item", &ContentProbe::item)
      .Field("items", &ContentProbe::items)
      .Field("grid", &ContentProbe::grid)
      .Field("onPing", &ContentProbe::onPing)
      .Field("onValue", &ContentProbe::onValue)
      .Done();
  r.Register<ContentRuled>()
      .Field("needed", &ContentRuled::needed)
      .Field("items", &ContentRuled::items)
      .Rule([](ContentRuled& c, ContentRuleContext& ctx) {
        ctx.Require("needed", c.needed);
        // Only the size is passed, so an entry counts toward the 2 whatever it holds.
        ctx.RequireCount("items", c.items.size(), 2);
      })
      .Done();
  r.Register<ContentKeeper>().Field("channel", &ContentKeeper::channel).Done();
  return true;
}();

}  // namespace
}  // namespace content_test
