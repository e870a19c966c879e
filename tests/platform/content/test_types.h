// Test-only component, asset and record types for the content suites, with one of every field
// kind. Registered once per binary (inline variable); the content fuzz target uses them too, so
// that the fixture files under tests/fixtures/content are meaningful seeds.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/object_template.h"

namespace content_test {

using namespace tarmac;

enum class ProbeMode { Slow, Fast, Warp };

struct ContentItem {
  TARMAC_RECORD(ContentItem)
  Ref<SceneObject> objectToPool;
  int amountToPool = 0;
  bool shouldExpand = false;
};

class ContentChannel : public Asset {
  TARMAC_ASSET(ContentChannel)
  int value = 0;
  std::vector<float> weights;
  Ref<ContentChannel> next;
  Ref<SceneObject> prefab;
};

class ContentTable : public Asset {
  TARMAC_ASSET(ContentTable)
  std::vector<int> prices;
  float multiplier = 7.16f;
};

class ContentTarget : public Component {
  TARMAC_COMPONENT(ContentTarget)
  static inline int creates = 0;  // creation steps run, over every instance
  int hits = 0;
  float last = 0;
  int lastInt = 0;
  std::string said;
  void Hit() { hits++; }
  void Take(float v) { last = v; }
  void Count(int n) { lastInt = n; }
  void Say(std::string s) { said = std::move(s); }
  void OnCreate() override { creates++; }
};

// Shares the operation name "Hit" with ContentTarget (for ambiguous event targets).
class ContentOther : public Component {
  TARMAC_COMPONENT(ContentOther)
  int hits = 0;
  void Hit() { hits++; }
};

class ContentProbe : public Component {
  TARMAC_COMPONENT(ContentProbe)
  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string label = "default";
  Vector2 size;
  Vector3 offset;
  Quaternion turn;
  Color tint;
  ProbeMode mode = ProbeMode::Slow;
  Ref<SceneObject> other;
  Ref<ContentTarget> target;
  Ref<ContentChannel> channel;
  Ref<ContentTable> table;
  Ref<ObjectTemplate> tmpl;
  Ref<SceneObject> prefab;
  std::vector<int> numbers;
  std::vector<Ref<SceneObject>> points;
  std::vector<Ref<ContentTarget>> targets;
  ContentItem item;
  std::vector<ContentItem> items;
  std::vector<std::vector<int>> grid;
  ResponseEvent<> onPing;
  ResponseEvent<float> onValue;
  static inline int edits = 0;  // editor-edit steps run, over every instance
  void OnEditorEdit() override { edits++; }
};

// A type with content rules: `needed` must be set and `items` needs two entries.
class ContentRuled : public Component {
  TARMAC_COMPONENT(ContentRuled)
  Ref<SceneObject> needed;
  std::vector<int> items;
};

// Keeps its object across scene loads from its creation step.
class ContentKeeper : public Component {
  TARMAC_COMPONENT(ContentKeeper)
  static inline int creates = 0;
  Ref<ContentChannel> channel;
  void OnCreate() override {
    creates++;
    gameObject().engine()->KeepAcrossLoads(gameObject());
  }
};

inline const bool registered = [] {
  auto& r = ComponentRegistry::Global();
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
  r.Register<ContentTarget>()
      .Op("Hit", &ContentTarget::Hit)
      .Op("Take", &ContentTarget::Take)
      .Op("Count", &ContentTarget::Count)
      .Op("Say", &ContentTarget::Say)
      .Done();
  r.Register<ContentOther>().Op("Hit", &ContentOther::Hit).Done();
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
        ctx.RequireCount("items", c.items.size(), 2);
      })
      .Done();
  r.Register<ContentKeeper>().Field("channel", &ContentKeeper::channel).Done();
  return true;
}();

#ifdef TARMAC_TESTS_DIR
inline std::string FixtureAssets() { return std::string(TARMAC_TESTS_DIR) + "/fixtures/content/assets"; }
#endif

}  // namespace content_test
