// The content rules of the fleet, the route points and the gate: each broken variant of a
// fixture scene fails to load with a problem naming what is wrong, and the fixtures themselves
// load clean.
#include <functional>

#include "airport_run.h"
#include "content_edit.h"

using namespace airport_testing;
using tarmac::testing::Json;

namespace {

// Reads the file anew on every call, so each case edits a scene of its own and no edit carries
// over to the next case.
Json Fixture(const std::string& name) {
  return Json::ReadFile(TARMAC_TESTS_DIR "/fixtures/airport/assets/scenes/" + name + ".scene.json");
}

// Json values returned here still refer to the node inside the scene. That is why an edit such as
// Named(...).Erase(...) changes the document later dumped, although objects are passed and
// returned by value. Use Copy() where a separate node is wanted.
Json Named(const Json& objects, const std::string& name) { return tarmac::testing::ObjectNamed(objects, name); }
Json Fields(const Json& object, const std::string& type) { return tarmac::testing::ComponentFields(object, type); }

// Every problem of loading `scene` as text, one string each.
std::vector<std::string> Problems(const Json& scene) {
  // Each call builds its own engine and scene, so no object of an earlier case can satisfy a rule.
  // The problems are turned into strings before these locals go away, and the caller holds plain
  // text.
  tarmac::Engine engine;
  auto loader = tarmac::content::Install(engine, TARMAC_TESTS_DIR "/fixtures/airport/assets");
  tarmac::Scene& into = engine.CreateScene("case");
  tarmac::LogCapture quiet;
  // Captures the log from before the load on, since the broken variants are meant to cause
  // problems.
  tarmac::ContentReport report = loader->LoadSceneText(scene.Dump(), "scenes/case.scene.json", into);
  std::vector<std::string> out;
  for (auto& p : report.problems) out.push_back(p.ToString());
  return out;
}

// Looks for a fragment in any of the problems, because one edit may break several rules and their
// order does not matter here. An empty list gives false, so a scene that loads without problems
// fails its case.
bool AnyContains(const std::vector<std::string>& problems, const std::string& fragment) {
  for (auto& p : problems)
    if (p.find(fragment) != std::string::npos) return true;
  return false;
}

TEST(FleetContentTest, TheFixturesLoadClean) {
  // Comparing with an empty list, not checking a size, makes a failure print the problems
  // themselves. The broken cases below rest on this baseline: what they report comes from their
  // edit.
  for (const char* name : {"fleet", "purchase", "crossing", "route", "gates"})
    EXPECT_EQ(Problems(Fixture(name)), std::vector<std::string>{}) << name;
}

TEST(FleetContentTest, BrokenFleetScenesDoNotStart) {
  // One edit and a fragment of the problem it must cause; the first field only labels a failure.
  struct Case {
    const char* what;
    std::function<void(Json objects)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {"one landing spawner",
       [](Json o) {
         // This is a handle on the list in the scene, so both erasures land in the document. With
         // L2 and the second child of Ground gone, only L0 is left, hence "found 1" in the
         // expected text.
         Json children = Named(o, "Spawners")["children"];
         children.Erase(3);  // Road 3 with L2
         Named(children, "Ground")["children"].Erase(1);
       },
       "needs at least two LandingSpawners on its object or below it (found 1)"},
      {"no take-off spawner",
       [](Json o) {
         Json children = Named(o, "Spawners")["children"];
         // The higher index goes first. Erasing 1 first would move Road 2 down to index 1 and Road
         // 3 to index 2, and the second erasure would then take Road 3.
         children.Erase(2);  // Road 2
         children.Erase(1);  // Road 1
       },
       "needs at least one TakingOffSpawner"},
      {"two merge points",
       [](Json o) {
         Json points = Fields(Named(o, "Spawners"), "PlaneSpawners")["MergePoints"];
         // From the back again, so that entry 2 is still the one meant when its turn comes.
         points.Erase(3);
         points.Erase(2);
       },
       "PlaneSpawners.MergePoints"},
      {"a merge point without its marker",
       [](Json o) { Named(Named(o, "Merge")["children"], "MP2").Erase("components"); },
       "PlaneSpawners.MergePoints[2]: a merge point needs a MergePoint component"},
      {"a missing plane template",
       [](Json o) { Fields(Named(o, "Spawners"), "PlaneSpawners")["Level5Plane"] = nullptr; },
       "PlaneSpawners.Level5Plane"},
      {"a plane template without a plane",
       [](Json o) { Fields(Named(o, "Spawners"), "PlaneSpawners")["Level3Plane"] = Json::Object({{"template", "templates/IncomePopup"}}); },
       "PlaneSpawners.Level3Plane: the plane template needs a Plane component"},
      {"no claim button",
       [](Json o) { Fields(Named(o, "Spawners"), "PlaneSpawners").Erase("ClaimButton"); },
       "PlaneSpawners.ClaimButton: must be set"},
      {"no money panel",
       [](Json o) { Fields(Named(o, "Spawners"), "PlaneSpawners").Erase("moneyPanel"); },
       "PlaneSpawners.moneyPanel: must be set"},
      {"a spawner outside the fleet controller",
       [](Json o) {
         // Copy() detaches the spawner from the scene. Without it the new name would be given to
         // Road 3 itself.
         Json spawner = Named(Named(o, "Spawners")["children"], "Road 3").Copy();
         spawner["name"] = "Loose";
         // The copied field still holds the spawn point of the original, so it is set to the
         // copy's own Point. That leaves the missing PlaneSpawners as the rule under test.
         Fields(spawner["children"][0], "LandingSpawner")["spawnPoint"] = Json::Object({{"object", "Loose/L2/Point"}});
         // Added at the top level, beside Spawners and not below it, so no parent carries a
         // PlaneSpawners.
         o.PushBack(spawner);
       },
       "Loose/L2: LandingSpawner: needs a PlaneSpawners on its object or a parent"},
      {"a spawner without a template",
       [](Json o) {
         Json l0 = Named(Named(o, "Spawners")["children"], "Ground")["children"][0];
         Fields(l0, "LandingSpawner").Erase("PlanePrefab");
       },
       "LandingSpawner.PlanePrefab"},
  };
  for (const Case& c : cases) {
    Json scene = Fixture("fleet");
    // The edit receives a handle by value, yet changes the list inside this scene, which is then
    // dumped and loaded.
    c.breakIt(scene["objects"]);
    const auto problems = Problems(scene);
    EXPECT_TRUE(AnyContains(problems, c.expected)) << c.what << ": got\n"
                                                   << ::testing::PrintToString(problems);
  }
}

TEST(FleetContentTest, GatesNeedTheIncomePopupAtPoolItemZero) {
  {
    Json scene = Fixture("gates");
    // Entry 0 of the fixture's objects is the pool; the gates stay, and Paying is the one whose
    // complaint is checked.
    scene["objects"].Erase(0);  // no pool
    EXPECT_TRUE(AnyContains(Problems(scene), "Paying: Gate: needs an ObjectPooler in the scene"));
  }
  {
    Json scene = Fixture("gates");
    Json items = Fields(Named(scene["objects"], "Pool"), "ObjectPooler")["itemsToPool"];
    // Inserting at 0 pushes the popup to item 1. The popup is still in the pool, so this shows
    // that its position counts and not just its presence.
    items.Insert(0, Json::Object({{"objectToPool", Json::Object({{"template", "templates/planes/Driving"}})}, {"amountToPool", 1}}));
    EXPECT_TRUE(AnyContains(Problems(scene), "needs the income popup (a template with a FloatingText) as item 0"));
  }
  {
    Json scene = Fixture("gates");
    Fields(Named(scene["objects"], "Paying"), "Gate").Erase("model");
    EXPECT_TRUE(AnyContains(Problems(scene), "Paying: Gate.model: must be set"));
  }
}

TEST(FleetContentTest, RoutePointsAndRoadsNeedTheirTargets) {
  Json scene = Fixture("route");
  // Both references are removed from one scene, so the test also shows that loading goes on after
  // the first problem and reports the second.
  Fields(Named(scene["objects"], "Transport"), "TransportPoint").Erase("targetPoint");
  Fields(Named(scene["objects"], "Road"), "Road").Erase("model");
  const auto problems = Problems(scene);
  EXPECT_TRUE(AnyContains(problems, "TransportPoint.targetPoint: must be set"));
  EXPECT_TRUE(AnyContains(problems, "Road.model: must be set"));
}

}  // namespace
