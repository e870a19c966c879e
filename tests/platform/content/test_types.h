// Test-only component, asset and record types for the content suites, with one of every field
// kind. Registered once per binary (test_types_fixture.cpp); the content fuzz target uses them
// too, so that the fixture files under tests/fixtures/content are meaningful seeds.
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

// The types above register in test_types_fixture.cpp, compiled once per binary.

#ifdef TARMAC_TESTS_DIR
inline std::string FixtureAssets() { return std::string(TARMAC_TESTS_DIR) + "/fixtures/content/assets"; }
#endif

}  // namespace content_test
