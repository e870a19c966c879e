/*
 * Loads JSON scenes, assets and templates and checks both outcomes: correct content becomes
 * objects with the right field values, and faulty content gives problems that name file, object
 * and field and leaves nothing behind. Some tests read fixture files from disk, others serve small
 * texts from a map, and the last group loads through the engine with the content loader installed.
 * In each test the content must be in place before the load call, whose report or problem list is
 * checked before the objects are looked at. The table of faulty cases drives one parameterised
 * test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/content/test_types.h"
#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "test_support.h"

using namespace tarmac;
using namespace content_test;
using tarmac::testing::EngineTest;
using tarmac::testing::ProblemLines;

namespace {

// Content served from memory under the root "mem".
class MemoryContentTest : public EngineTest {
 protected:
  // The reader looks in `files` at the time of each read, so a test may add entries after
  // construction as long as it does so before loading. Capturing `this` holds because the loader
  // is a member of the same fixture and goes away with it.
  MemoryContentTest() {
    loader.SetFileReader([this](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    });
    // Many of these tests provoke problems on purpose, and their error lines would clutter the
    // test output.
    Log::SetConsoleEnabled(false);
  }
  // The console switch is shared by the whole process, so it must be turned back on for the tests
  // that run afterwards.
  ~MemoryContentTest() override { Log::SetConsoleEnabled(true); }

  // The scene text is handed over directly, so it needs no entry in `files`. The path given here
  // is the one that problems of the scene report as their file, and ContentProblemTest falls back
  // to the same string; change both together.
  ContentReport Load(const std::string& text) { return loader.LoadSceneText(text, "mem/scenes/case.scene.json", scene); }

  // Keys are full paths including the root, such as "mem/channels/A.asset.json". A path that is
  // not in the map reads as a missing file.
  std::map<std::string, std::string> files;
  // The root is put before every name that content refers to: "channels/Missing" is looked up as
  // "mem/channels/Missing.asset.json".
  ContentLoader loader{"mem"};
};

// A scene of one object "A" with a probe whose fields are `fields`, then `more` objects.
std::string Probe(const std::string& fields, const std::string& more = "") {
  // `more` lands directly behind the closing brace of "A", so it has to begin with a comma, as
  // kTargets and kBoth do. Probe("{}", kTargets) gives a list of two objects, "A" and "T"; with
  // `more` empty the list holds "A" alone.
  return R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "fields": )" + fields + "}]}" + more + "]}";
}

// ------------------------------------------------------------------------------- field values

class ContentFieldTest : public EngineTest {
 protected:
  // No file reader is set here, so scenes are named without folder or extension and come from the
  // fixture folder on disk.
  ContentLoader loader{FixtureAssets()};
};

// Expected values mirror the fixture scene "every_field"; a change to that file has to be matched
// here.
TEST_F(ContentFieldTest, EveryFieldKindIsSetFromTheSceneFile) {
  ContentReport r = loader.LoadScene("every_field", scene);
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  // The five are Probe, Probe/Child, Targets, Targets/A and Targets/B; the three components are
  // the probe and the two targets. Objects of the popup template, which the scene refers to, are
  // not part of these counts.
  EXPECT_EQ(r.objects, 5);
  EXPECT_EQ(r.components, 3);

  SceneObject* probeObj = scene.Find("Probe");
  ASSERT_NE(probeObj, nullptr);
  EXPECT_EQ(probeObj->tag(), "Player");
  EXPECT_EQ(probeObj->transform().localPosition(), Vector3(1, 2, 3));
  // Compared approximately because turning Euler angles into a quaternion involves rounding.
  EXPECT_TRUE(ApproxEqual(probeObj->transform().localRotation(), Quaternion::Euler(0, 90, 0)));
  EXPECT_EQ(probeObj->transform().localScale(), Vector3(2, 2, 2));
  SceneObject* child = scene.Find("Probe/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->activeSelf());

  auto* p = probeObj->GetComponent<ContentProbe>();
  ASSERT_NE(p, nullptr);
  auto* a = scene.Find("Targets/A")->GetComponent<ContentTarget>();
  auto* b = scene.Find("Targets/B")->GetComponent<ContentTarget>();
  // B is disabled, yet the references to it below still resolve and the events raised at the end
  // still reach it.
  EXPECT_FALSE(b->enabled());

  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -42);
  EXPECT_FLOAT_EQ(p->speed, 2.25f);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->size, Vector2(3, 4));
  EXPECT_EQ(p->offset, Vector3(0.5f, -1, 8));
  EXPECT_TRUE(ApproxEqual(p->turn, Quaternion::Euler(30, 0, 0)));
  EXPECT_FLOAT_EQ(p->tint.r, 1);
  EXPECT_FLOAT_EQ(p->tint.g, 0);
  // Alpha is 128 steps out of 255, about 0.50196, and not exactly one half; the tolerance is tight
  // enough to tell the two apart.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->mode, ProbeMode::Warp);

  // The child is inactive, which does not keep a reference from finding it.
  EXPECT_EQ(p->other.Get(), child);
  EXPECT_EQ(p->target.Get(), a);
  ASSERT_TRUE(p->channel);
  EXPECT_EQ(p->channel->value, 5);
  // Comparing pointers shows that the field refers to the very instance the asset store holds and
  // not to an equal copy.
  EXPECT_EQ(p->channel.Get(), loader.assets().Find("channels/Ping"));
  ObjectTemplate* popup = loader.assets().FindTemplate("templates/popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(p->tmpl.Get(), popup);
  // An object field can also take a template, in which case it points at the template's root.
  // IsTemplateRoot is what tells such a reference from one to an object in the scene.
  EXPECT_EQ(p->prefab.Get(), popup->root());
  EXPECT_TRUE(ObjectTemplate::IsTemplateRoot(p->prefab.Get()));

  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p->points.size(), 3u);
  EXPECT_EQ(p->points[0].Get(), scene.Find("Targets/B"));
  // An empty reference keeps its place in the list, so the entry after it stays at index 2.
  EXPECT_TRUE(p->points[1].IsEmpty());
  EXPECT_EQ(p->points[2].Get(), scene.Find("Targets/A"));
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[0].Get(), b);
  EXPECT_EQ(p->targets[1].Get(), a);

  EXPECT_EQ(p->item.objectToPool.Get(), popup->root());
  EXPECT_EQ(p->item.amountToPool, 5);
  EXPECT_TRUE(p->item.shouldExpand);
  ASSERT_EQ(p->items.size(), 2u);
  EXPECT_EQ(p->items[0].amountToPool, 1);
  EXPECT_FALSE(p->items[0].shouldExpand);
  EXPECT_TRUE(p->items[1].shouldExpand);
  // The empty inner list has to survive as a row of its own, otherwise {2, 3} would move up to
  // index 1.
  EXPECT_EQ(p->grid, (std::vector<std::vector<int>>{{1}, {}, {2, 3}}));

  // This event passes nothing, so the 7 that reaches B's Count can only come from the argument
  // written in the content, while A's Hit needs none.
  p->onPing.Invoke();
  EXPECT_EQ(a->hits, 1);
  EXPECT_EQ(b->lastInt, 7) << "the fixed argument";
  // One raise serves both kinds of listener: Take on A receives the 2.5 that was raised, while Say
  // on B receives its fixed string, since a float event has no string to give.
  p->onValue.Invoke(2.5f);
  EXPECT_FLOAT_EQ(a->last, 2.5f) << "the raised value";
  EXPECT_EQ(b->said, "raised");
}

// The values expected here are the member initialisers of ContentProbe, so changing a default
// there means changing it here.
TEST_F(ContentFieldTest, FieldsContentDoesNotNameKeepTheirConstructorValues) {
  ContentReport r = loader.LoadScene("first", scene);
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  auto* p = engine.FindObjectOfType<ContentProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->label, "default");
  EXPECT_EQ(p->mode, ProbeMode::Slow);
}

TEST_F(MemoryContentTest, OtherWaysToWriteAValue) {
  // Three forms of number are covered: four components for a rotation in place of Euler angles,
  // three for a colour without alpha, and 3.0 for an int, which is accepted because it has no
  // fraction. In the rotation, z and w are both sin 45° = cos 45° = 0.7071068, a quarter turn
  // about z.
  ContentReport r = Load(Probe(R"({"turn": [0, 0, 0.7071068, 0.7071068], "tint": [0.5, 0.25, 1], "count": 3.0,
                                  "speed": 2, "other": null, "points": [null]})"));
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  auto* p = scene.Find("A")->GetComponent<ContentProbe>();
  EXPECT_TRUE(ApproxEqual(p->turn, Quaternion::Euler(0, 0, 90))) << "a quaternion [x, y, z, w]";
  EXPECT_EQ(p->tint, Color(0.5f, 0.25f, 1, 1)) << "alpha defaults to 1";
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 2);
  EXPECT_TRUE(p->other.IsEmpty());
  // A null inside a list is an entry with an empty reference; it does not shorten the list.
  ASSERT_EQ(p->points.size(), 1u);
  EXPECT_TRUE(p->points[0].IsEmpty());
}

// ------------------------------------------------------------------------------- order

// The same scene written in different orders: every reference resolves the same way.
TEST_F(MemoryContentTest, ReferencesResolveWhateverTheOrderInTheFile) {
  // Mixes the ways to point at something: by path from the scene's top level ("Late/Inner"), by id
  // with a leading "#", within a list, and as the receiver of an event.
  const std::string holder = R"({"name": "Holder", "components": [{"type": "ContentProbe", "fields": {
      "other": {"object": "Late/Inner"}, "target": {"object": "#early"},
      "points": [{"object": "Late"}, {"object": "Early"}],
      "onPing": [{"object": "Late/Inner", "op": "Hit"}]}}]})";
  const std::string early = R"({"name": "Early", "id": "early", "components": [{"type": "ContentTarget"}]})";
  const std::string late = R"({"name": "Late", "children": [{"name": "Inner", "components": [{"type": "ContentTarget"}]}]})";
  // Places the holder first, last and in the middle, so its targets come after it, before it, or
  // on both sides.
  const std::vector<std::vector<std::string>> orders = {{holder, early, late}, {early, late, holder}, {late, holder, early}};
  for (auto& order : orders) {
    // Each order gets a scene of its own. Built into a single scene, the second pass would add
    // another "Late" and another "Early", and a path that matches two objects is a problem.
    Scene& s = engine.CreateScene("order");
    std::string text = "{\"objects\": [" + order[0] + "," + order[1] + "," + order[2] + "]}";
    ContentReport r = loader.LoadSceneText(text, "mem/scenes/order.scene.json", s);
    ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
    auto* p = s.Find("Holder")->GetComponent<ContentProbe>();
    EXPECT_EQ(p->other.Get(), s.Find("Late/Inner"));
    EXPECT_EQ(p->target.Get(), s.Find("Early")->GetComponent<ContentTarget>());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[0].Get(), s.Find("Late"));
    EXPECT_EQ(p->points[1].Get(), s.Find("Early"));
    p->onPing.Invoke();
    EXPECT_EQ(s.Find("Late/Inner")->GetComponent<ContentTarget>()->hits, 1);
    engine.UnloadScene(s);
  }
}

TEST_F(MemoryContentTest, AComponentReferenceMayNameAComponentOfATemplate) {
  // The template's ContentTarget comes second, behind a ContentProbe. The "target" field names no
  // component, so the match has to follow from the field's type; "targets" names it outright, and
  // both must give the same component.
  files["mem/templates/T.template.json"] = R"({"name": "T", "components": [{"type": "ContentProbe"}, {"type": "ContentTarget"}]})";
  ContentReport r = Load(R"({"objects": [{"name": "U", "components": [{"type": "ContentProbe", "fields": {
      "target": {"template": "templates/T"}, "targets": [{"template": "templates/T", "component": "ContentTarget"}]}}]}]})");
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  SceneObject* root = loader.assets().FindTemplate("templates/T")->root();
  auto* p = scene.Find("U")->GetComponent<ContentProbe>();
  EXPECT_EQ(p->target.Get(), root->GetComponent<ContentTarget>());
  EXPECT_EQ(p->targets.at(0).Get(), root->GetComponent<ContentTarget>());
  // Instantiating through the component reference copies the whole object it sits on, so the copy
  // has a ContentTarget as well.
  SceneObject& copy = engine.Instantiate(p->target->gameObject());
  EXPECT_NE(copy.GetComponent<ContentTarget>(), nullptr);
}

TEST_F(MemoryContentTest, AssetsThatNameEachOtherLoadOnceEach) {
  // A and B refer to each other and the scene enters the ring at B. Loading B leads to A, which
  // leads back to B; that second mention must find the B already under way, or the load would not
  // end. A store size of 2 shows that neither was read into a second instance.
  files["mem/channels/A.asset.json"] = R"({"type": "ContentChannel", "fields": {"value": 1, "next": {"asset": "channels/B"}}})";
  files["mem/channels/B.asset.json"] = R"({"type": "ContentChannel", "fields": {"value": 2, "next": {"asset": "channels/A"}}})";
  ContentReport r = Load(R"({"objects": [{"name": "U", "components": [{"type": "ContentProbe", "fields": {"channel": {"asset": "channels/B"}}}]}]})");
  ASSERT_TRUE(r.ok()) << ProblemLines(r.problems);
  auto* a = loader.assets().Find<ContentChannel>("channels/A");
  auto* b = loader.assets().Find<ContentChannel>("channels/B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->next.Get(), b);
  EXPECT_EQ(b->next.Get(), a);
  // The file gives no name, so the asset takes the last part of its path.
  EXPECT_EQ(a->name(), "A");
  EXPECT_EQ(loader.assets().size(), 2u);
}

// ------------------------------------------------------------------------------- problems

struct ProblemCase {
  // Also becomes the test's name after clean-up, so labels must still differ once every character
  // other than a letter or digit has turned into "_".
  const char* label;
  std::string scene;
  // Full path to text, copied into the fixture's `files` before the scene is loaded.
  std::map<std::string, std::string> extraFiles;
  std::string file;    // expected; empty: the scene file
  // Compared exactly, as a path from the top level. Objects that share a name carry an index, such
  // as "Dup[1]" for the second "Dup". Empty where the problem belongs to no object, as with
  // malformed JSON or a problem inside an asset file.
  std::string object;
  // Compared exactly. Component, record and list steps are spelled out with indexes from 0:
  // "ContentProbe.items[1].amount" is the second item.
  std::string field;
  // Only has to occur somewhere in the message, so the rest of the wording may change freely.
  std::string fragment;
  size_t count = 1;    // problems the case produces in all
  // 0 leaves the line unchecked.
  int line = 0;
};

// These snippets start with a comma because Probe appends them after its first object.
const std::string kTargets = R"(, {"name": "T", "components": [{"type": "ContentTarget"}]})";
// Both components have an operation "Hit", which makes an event entry that names no component
// ambiguous.
const std::string kBoth = R"(, {"name": "T", "components": [{"type": "ContentTarget"}, {"type": "ContentOther"}]})";
const std::string kChannel = R"({"type": "ContentChannel"})";

// Several cases sit on either side of a limit. 3000000000 is an integer but exceeds the 32-bit
// maximum of 2147483647. 1e300 fits a double, so the file parses and the field is blamed, since a
// float ends near 3.4e38; 1e400 is too large even for a double, so the whole file counts as
// malformed and no object or field is named.
const std::vector<ProblemCase>& ProblemCases() {
  // Entries leave off trailing members to get the defaults of one problem and an unchecked line.
  // An asset file that is malformed or has an unknown type produces two problems in all; the entry
  // describes the one reported against the asset file itself.
  static const std::vector<ProblemCase> cases = {
      {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", {}, "", "", "", "malformed JSON", 1, 2},
      {"duplicate key", R"({"objects": [{"name": "A", "name": "B"}]})", {}, "", "", "", "'name' appears twice"},
      {"not a scene", "[]", {}, "", "", "", "a scene file holds an object"},
      {"unknown key", R"({"objects": [{"name": "A", "chidren": []}]})", {}, "", "A", "chidren", "unknown key 'chidren'"},
      {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {}, "", "A",
       "components[0]", "unknown component type 'Nope'"},
      {"asset type as component", R"({"objects": [{"name": "A", "components": [{"type": "ContentChannel"}]}]})", {}, "",
       "A", "components[0]", "is an asset type, not a component type"},
      {"component without type", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})", {}, "", "A",
       "components[0].type", "needs a \"type\""},
      {"unknown field", Probe(R"({"cout": 1})"), {}, "", "A", "ContentProbe.cout", "unknown field 'cout' of ContentProbe"},
      {"wrong value type", Probe(R"({"count": "three"})"), {}, "", "A", "ContentProbe.count",
       "expected an integer, got a string"},
      {"int out of range", Probe(R"({"count": 3000000000})"), {}, "", "A", "ContentProbe.count", "out of range for a 32-bit int"},
      {"float given a list", Probe(R"({"speed": [1]})"), {}, "", "A", "ContentProbe.speed", "expected a number, got a list"},
      {"bad enum name", Probe(R"({"mode": "Turbo"})"), {}, "", "A", "ContentProbe.mode",
       "unknown value \"Turbo\" (one of: Slow, Fast, Warp)"},
      {"colour out of range", Probe(R"({"tint": [255, 0, 0]})"), {}, "", "A", "ContentProbe.tint", "colour components go from 0 to 1"},
      {"short vector", Probe(R"({"offset": [1, 2]})"), {}, "", "A", "ContentProbe.offset", "expected [x, y, z], got a list of 2"},
      {"bad transform", R"({"objects": [{"name": "A", "transform": {"rotation": [0, 90]}}]})", {}, "", "A",
       "transform.rotation", "expected Euler angles in degrees"},
      {"bad list element", Probe(R"({"numbers": [1, "x"]})"), {}, "", "A", "ContentProbe.numbers[1]", "expected an integer"},
      {"unknown record field", Probe(R"({"items": [{}, {"amount": 1}]})"), {}, "", "A", "ContentProbe.items[1].amount",
       "unknown field 'amount' of ContentItem"},
      {"unresolved path", Probe(R"({"other": {"object": "Nowhere"}})"), {}, "", "A", "ContentProbe.other",
       "no object at path 'Nowhere'"},
      {"unresolved nested path", R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [
           {"type": "ContentProbe", "fields": {"other": {"object": "Root/Kid/Missing"}}}]}]}]})",
       {}, "", "Root/Kid", "ContentProbe.other", "nothing named 'Missing' under 'Root/Kid'"},
      {"ambiguous path", R"({"objects": [{"name": "Dup"}, {"name": "Dup", "components": [
           {"type": "ContentProbe", "fields": {"other": {"object": "Dup"}}}]}]})",
       {}, "", "Dup[1]", "ContentProbe.other", "is ambiguous: 2 objects named 'Dup'"},
      {"unknown id", Probe(R"({"other": {"object": "#nope"}})"), {}, "", "A", "ContentProbe.other", "no object has the id 'nope'"},
      {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", {}, "", "B", "id",
       "the id 'x' is used by another object"},
      {"missing asset", Probe(R"({"channel": {"asset": "channels/Missing"}})"), {}, "", "A", "ContentProbe.channel",
       "asset 'channels/Missing' cannot be used: there is no file mem/channels/Missing.asset.json"},
      {"asset of the wrong type", Probe(R"({"channel": {"asset": "tables/T"}})"),
       {{"mem/tables/T.asset.json", R"({"type": "ContentTable", "fields": {"prices": [1]}})"}}, "", "A",
       "ContentProbe.channel", "asset 'tables/T' is a ContentTable, but this field takes a ContentChannel"},
      {"object field given an asset", Probe(R"({"other": {"asset": "channels/C"}})"), {{"mem/channels/C.asset.json", kChannel}},
       "", "A", "ContentProbe.other", "not to an asset"},
      {"asset field given an object", Probe(R"({"channel": {"object": "A"}})"), {}, "", "A", "ContentProbe.channel",
       "refers to an asset (ContentChannel), not to an object"},
      {"component missing on object", Probe(R"({"target": {"object": "A"}})"), {}, "", "A", "ContentProbe.target",
       "'A' has no ContentTarget component (it has: ContentProbe)"},
      {"component of the wrong type", Probe(R"({"target": {"object": "A", "component": "ContentProbe"}})"), {}, "", "A",
       "ContentProbe.target", "is a ContentProbe, but this field takes a ContentTarget"},
      {"number too large", Probe(R"({"speed": 1e400})"), {}, "", "", "", "malformed JSON: number overflow"},
      {"float out of range", Probe(R"({"speed": 1e300})"), {}, "", "A", "ContentProbe.speed", "out of range for a 32-bit float"},
      {"not a reference", Probe(R"({"other": "A"})"), {}, "", "A", "ContentProbe.other", "expected a reference"},
      {"missing template", Probe(R"({"prefab": {"template": "templates/none"}})"), {}, "", "A", "ContentProbe.prefab",
       "template 'templates/none' cannot be used: there is no file mem/templates/none.template.json"},
      {"name outside the assets folder", Probe(R"({"channel": {"asset": "../secret"}})"), {}, "", "A",
       "ContentProbe.channel", "not a relative path inside the assets folder"},
      {"operation that does not exist", Probe(R"({"onPing": [{"object": "T", "op": "Fly"}]})", kTargets), {}, "", "A",
       "ContentProbe.onPing[0]", "no component of 'T' has an operation 'Fly'"},
      {"operation missing on the named type", Probe(R"({"onPing": [{"object": "T", "component": "ContentTarget", "op": "Fly"}]})", kTargets),
       {}, "", "A", "ContentProbe.onPing[0]", "ContentTarget has no operation 'Fly' (its operations: Hit, Take, Count, Say)"},
      {"ambiguous operation", Probe(R"({"onPing": [{"object": "T", "op": "Hit"}]})", kBoth), {}, "", "A",
       "ContentProbe.onPing[0]", "several components of 'T' have an operation 'Hit'"},
      {"fixed argument of the wrong type", Probe(R"({"onPing": [{"object": "T", "op": "Count", "arg": "x"}]})", kTargets), {}, "",
       "A", "ContentProbe.onPing[0].arg", "Count takes an int; expected an integer"},
      {"argument for an operation without one", Probe(R"({"onPing": [{"object": "T", "op": "Hit", "arg": 1}]})", kTargets), {},
       "", "A", "ContentProbe.onPing[0].arg", "Hit takes nothing; remove the \"arg\""},
      {"operation needs a value the event does not pass", Probe(R"({"onPing": [{"object": "T", "op": "Take"}]})", kTargets), {},
       "", "A", "ContentProbe.onPing[0]", "Take takes a float, but this event passes nothing"},
      {"event passes the wrong kind of value", Probe(R"({"onValue": [{"object": "T", "op": "Say"}]})", kTargets), {}, "", "A",
       "ContentProbe.onValue[0]", "Say takes a string, but this event passes a float"},
      {"problem inside a named asset", Probe(R"({"channel": {"asset": "channels/Bad"}})"),
       {{"mem/channels/Bad.asset.json", R"({"type": "ContentChannel", "fields": {"nope": 1}})"}}, "mem/channels/Bad.asset.json",
       "", "ContentChannel.nope", "unknown field 'nope'"},
      {"malformed named asset", Probe(R"({"channel": {"asset": "channels/Bad"}})"), {{"mem/channels/Bad.asset.json", "{"}},
       "mem/channels/Bad.asset.json", "", "", "malformed JSON", 2, 1},
      {"unknown asset type", Probe(R"({"channel": {"asset": "channels/Bad"}})"), {{"mem/channels/Bad.asset.json", R"({"type": "Nope"})"}},
       "mem/channels/Bad.asset.json", "", "type", "unknown asset type 'Nope'", 2},
      {"component rule", R"({"objects": [{"name": "A", "components": [{"type": "ContentRuled", "fields": {"items": [1, 2]}}]}]})",
       {}, "", "A", "ContentRuled.needed", "must be set"},
      {"rule of an asset a template names", Probe(R"({"prefab": {"template": "templates/P"}})"),
       {{"mem/templates/P.template.json", R"({"components": [{"type": "ContentProbe", "fields": {"table": {"asset": "tables/T"}}}]})"},
        {"mem/tables/T.asset.json", R"({"type": "ContentTable", "fields": {"prices": []}})"}},
       "mem/tables/T.asset.json", "", "ContentTable.prices", "needs at least 1 entry, has 0"},
  };
  return cases;
}

// WithParamInterface adds the parameter to the existing fixture, so the cases share its in-memory
// files and its Load.
class ContentProblemTest : public MemoryContentTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(ContentProblemTest, ReportsTheProblemWithFileObjectAndField) {
  const ProblemCase& c = GetParam();
  // Must come before Load, which reads the files that the scene names.
  for (auto& [path, text] : c.extraFiles) files[path] = text;
  ContentReport r = Load(c.scene);
  // The exact count makes a case fail when one mistake sets off further, unexpected problems.
  ASSERT_EQ(r.problems.size(), c.count) << ProblemLines(r.problems);
  // A case with a count of 0 would describe content that loads, so there would be no problem to
  // search for and the checks for an empty scene and store would not apply.
  if (c.count == 0) return;
  std::string file = c.file.empty() ? "mem/scenes/case.scene.json" : c.file;
  bool found = false;
  for (auto& p : r.problems) {
    // All parts must match within a single problem; a file from one and a field from another do
    // not add up to a hit.
    if (p.file == file && p.object == c.object && p.field == c.field && p.message.find(c.fragment) != std::string::npos &&
        (c.line == 0 || p.line == c.line)) {
      found = true;
      // A problem with a line must have a column too. One without a line (0) is compared as 1 and
      // passes.
      EXPECT_GT(p.line == 0 ? 1 : p.column, 0);
    }
  }
  EXPECT_TRUE(found) << "expected " << file << ": " << c.object << ": " << c.field << ": ..." << c.fragment << "...\ngot:\n"
                     << ProblemLines(r.problems);
  EXPECT_TRUE(scene.roots().empty()) << "nothing of a file with problems stays in the scene";
  // This covers assets that were themselves in order, such as the ContentTable given to a channel
  // field: it is read far enough for its type to be reported, then dropped with the rest.
  EXPECT_EQ(loader.assets().size(), 0u) << "nothing a failed load read is kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentProblemTest, ::testing::ValuesIn(ProblemCases()),
                         [](const ::testing::TestParamInfo<ProblemCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in a
                           // parameterised test's name, so "short vector" becomes "short_vector".
                           std::string n;
                           // The cast matters because std::isalnum has undefined behaviour for a
                           // negative value, which a plain char can hold.
                           for (char ch : std::string(info.param.label)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST_F(MemoryContentTest, ReportsEveryProblemOfAFileAtOnceInFileOrder) {
  ContentReport r = Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Nope"}]},
      {"name": "B", "components": [{"type": "ContentProbe", "fields": {"count": 1.5, "other": {"object": "C"}}}]},
      {"name": "D", "tag": 4}]})");
  // One problem comes from A's unknown type, one from D's numeric tag and two from B: 1.5 has a
  // fraction and so is no integer, and there is no object "C". B stands before D in the file but
  // comes after it here, because field values wait until all objects are built.
  ASSERT_EQ(r.problems.size(), 4u) << ProblemLines(r.problems);
  EXPECT_EQ(r.problems[0].object, "A");
  EXPECT_EQ(r.problems[1].object, "D") << "object keys are read while building; field values after";
  EXPECT_EQ(r.problems[2].field, "ContentProbe.count");
  EXPECT_EQ(r.problems[3].field, "ContentProbe.other");
}

TEST_F(MemoryContentTest, MalformedJsonGivesLineAndColumn) {
  ContentReport r = Load("// comments are allowed\n{\"objects\": [\n  {\"name\": \"A\" \"tag\": \"x\"}\n]}");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].line, 3);
  // On that line "A" ends at column 14 and the unexpected "tag" runs from 16 to 20, its closing
  // quote.
  EXPECT_EQ(r.problems[0].column, 20) << "the end of the token that does not fit";
  EXPECT_NE(r.problems[0].ToString().find("case.scene.json:3:20: malformed JSON"), std::string::npos) << r.problems[0].ToString();
}

TEST_F(MemoryContentTest, DeeplyNestedObjectsAreAProblemNotACrash) {
  // 100 levels of children fit in a file's 256 levels of JSON but not in an object tree; 300
  // do not even parse.
  for (auto [levels, expected] : {std::pair{100, "objects are nested more than 64 levels deep"},
                                  std::pair{300, "lists and objects nest more than 256 levels deep"}}) {
    std::string text = "{\"objects\": [";
    // Each level adds an object and a list, on top of the two that enclose everything. 100 levels
    // therefore nest 202 deep, within 256, and fail on the object limit of 64; 300 levels nest 602
    // deep and fail while parsing.
    for (int i = 0; i < levels; ++i) text += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < levels; ++i) text += "]}";
    text += "]}";
    ContentReport r = Load(text);
    // Many levels lie beyond the limit, yet a single problem is expected, not one per level.
    ASSERT_EQ(r.problems.size(), 1u) << ProblemLines(r.problems);
    EXPECT_NE(r.problems[0].message.find(expected), std::string::npos) << ProblemLines(r.problems);
  }
}

// ------------------------------------------------------------------------------- a scene that does not start

class ContentStartTest : public EngineTest {
 protected:
  // Installing the loader makes engine.LoadScene read its scenes from the fixture folder. The
  // initialiser runs after the EngineTest base is constructed, so the engine already exists.
  std::shared_ptr<ContentLoader> content = content::Install(engine, FixtureAssets());
};

TEST_F(ContentStartTest, ARuleProblemKeepsTheSceneFromStarting) {
  // The counter is static and adds up over all tests in the process, so only a comparison with its
  // earlier value means anything.
  int creates = ContentTarget::creates;
  LogCapture log;
  Log::SetConsoleEnabled(false);
  Scene* s = engine.LoadScene("ruled");
  // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave the
  // console off for later tests. The capture still gets its lines while the console is off.
  Log::SetConsoleEnabled(true);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(content->lastProblems().size(), 2u) << ProblemLines(content->lastProblems());
  EXPECT_EQ(content->lastProblems()[0].field, "ContentRuled.needed");
  EXPECT_EQ(content->lastProblems()[1].message, "needs at least 2 entries, has 1");
  EXPECT_EQ(content->lastProblems()[1].object, "Spawner");
  EXPECT_TRUE(log.Contains("ruled.scene.json: Spawner: ContentRuled.needed: must be set"));
  EXPECT_TRUE(log.Contains("2 problems; the scene does not start"));
  // Two lines for the two problems and one for the summary.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  // Lets the engine run on, so that a creation step that was merely postponed would show up as
  // well.
  Run(2);
  EXPECT_EQ(ContentTarget::creates, creates) << "no lifecycle step runs for content with problems";
  EXPECT_EQ(engine.FindObjectOfType<ContentTarget>(), nullptr);
}

TEST_F(ContentStartTest, AProblemInANamedAssetKeepsTheSceneFromStartingAndKeepsNothing) {
  Log::SetConsoleEnabled(false);
  EXPECT_EQ(engine.LoadScene("broken_asset"), nullptr);
  Log::SetConsoleEnabled(true);
  ASSERT_EQ(content->lastProblems().size(), 1u) << ProblemLines(content->lastProblems());
  EXPECT_NE(content->lastProblems()[0].file.find("channels/Broken.asset.json"), std::string::npos);
  EXPECT_EQ(content->lastProblems()[0].field, "ContentChannel.value");
  // The scene failed because of an asset it names, and the store must not keep that asset or
  // others read along with it.
  EXPECT_EQ(content->assets().size(), 0u);

  // The same loader has to work again after a failure: a good scene starts, the old problems are
  // cleared, and the chain from Ping to Pong to the popup template is loaded in full.
  Scene* s = engine.LoadScene("first");
  ASSERT_NE(s, nullptr) << ProblemLines(content->lastProblems());
  EXPECT_TRUE(content->lastProblems().empty());
  EXPECT_NE(content->assets().Find("channels/Ping"), nullptr);
  EXPECT_NE(content->assets().Find("channels/Pong"), nullptr) << "named by Ping";
  EXPECT_NE(content->assets().FindTemplate("templates/popup"), nullptr) << "named by Pong";
}

TEST_F(ContentStartTest, ASceneNameOutsideTheScenesFolderIsRefused) {
  Log::SetConsoleEnabled(false);
  EXPECT_EQ(engine.LoadScene("../channels/Ping"), nullptr);
  EXPECT_EQ(engine.LoadScene("missing"), nullptr);
  Log::SetConsoleEnabled(true);
  // Two loads were refused but one problem is listed, because each load replaces the list of the
  // one before. What remains belongs to "missing".
  ASSERT_EQ(content->lastProblems().size(), 1u);
  EXPECT_NE(content->lastProblems()[0].message.find("there is no scene 'missing'"), std::string::npos);
}

}  // namespace
