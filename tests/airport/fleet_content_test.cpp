// The content rules of the fleet, the route points and the gate: each broken variant of a
// fixture scene fails to load with a problem naming what is wrong, and the fixtures themselves
// load clean.
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

#include "airport_run.h"

using nlohmann::json;
using namespace airport_testing;

namespace {

json Fixture(const std::string& name) {
  std::ifstream in(TARMAC_TESTS_DIR "/fixtures/airport/assets/scenes/" + name + ".scene.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
}

json& Named(json& objects, const std::string& name) {
  for (json& o : objects)
    if (o.value("name", "") == name) return o;
  ADD_FAILURE() << "no object " << name;
  static json none;
  return none;
}

json& Fields(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c["type"] == type) return c["fields"];
  ADD_FAILURE() << "no component " << type;
  static json none;
  return none;
}

// Every problem of loading `scene` as text, one string each.
std::vector<std::string> Problems(const json& scene) {
  tarmac::Engine engine;
  auto loader = tarmac::content::Install(engine, TARMAC_TESTS_DIR "/fixtures/airport/assets");
  tarmac::Scene& into = engine.CreateScene("case");
  tarmac::LogCapture quiet;
  tarmac::ContentReport report = loader->LoadSceneText(scene.dump(), "scenes/case.scene.json", into);
  std::vector<std::string> out;
  for (auto& p : report.problems) out.push_back(p.ToString());
  return out;
}

bool AnyContains(const std::vector<std::string>& problems, const std::string& fragment) {
  for (auto& p : problems)
    if (p.find(fragment) != std::string::npos) return true;
  return false;
}

TEST(FleetContentTest, TheFixturesLoadClean) {
  for (const char* name : {"fleet", "purchase", "crossing", "route", "gates"})
    EXPECT_EQ(Problems(Fixture(name)), std::vector<std::string>{}) << name;
}

TEST(FleetContentTest, BrokenFleetScenesDoNotStart) {
  struct Case {
    const char* what;
    std::function<void(json& objects)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {"one landing spawner",
       [](json& o) {
         auto& children = Named(o, "Spawners")["children"];
         children.erase(3);  // Road 3 with L2
         Named(children, "Ground")["children"].erase(1);
       },
       "needs at least two LandingSpawners on its object or below it (found 1)"},
      {"no take-off spawner",
       [](json& o) {
         auto& children = Named(o, "Spawners")["children"];
         children.erase(2);  // Road 2
         children.erase(1);  // Road 1
       },
       "needs at least one TakingOffSpawner"},
      {"two merge points",
       [](json& o) {
         auto& points = Fields(Named(o, "Spawners"), "PlaneSpawners")["MergePoints"];
         points.erase(3);
         points.erase(2);
       },
       "PlaneSpawners.MergePoints"},
      {"a merge point without its marker",
       [](json& o) { Named(Named(o, "Merge")["children"], "MP2").erase("components"); },
       "PlaneSpawners.MergePoints[2]: a merge point needs a MergePoint component"},
      {"a missing plane template",
       [](json& o) { Fields(Named(o, "Spawners"), "PlaneSpawners")["Level5Plane"] = nullptr; },
       "PlaneSpawners.Level5Plane"},
      {"a plane template without a plane",
       [](json& o) { Fields(Named(o, "Spawners"), "PlaneSpawners")["Level3Plane"] = {{"template", "templates/IncomePopup"}}; },
       "PlaneSpawners.Level3Plane: the plane template needs a Plane component"},
      {"no claim button",
       [](json& o) { Fields(Named(o, "Spawners"), "PlaneSpawners").erase("ClaimButton"); },
       "PlaneSpawners.ClaimButton: must be set"},
      {"no money panel",
       [](json& o) { Fields(Named(o, "Spawners"), "PlaneSpawners").erase("moneyPanel"); },
       "PlaneSpawners.moneyPanel: must be set"},
      {"a spawner outside the fleet controller",
       [](json& o) {
         json spawner = Named(Named(o, "Spawners")["children"], "Road 3");
         spawner["name"] = "Loose";
         Fields(spawner["children"][0], "LandingSpawner")["spawnPoint"] = {{"object", "Loose/L2/Point"}};
         o.push_back(spawner);
       },
       "Loose/L2: LandingSpawner: needs a PlaneSpawners on its object or a parent"},
      {"a spawner without a template",
       [](json& o) {
         json& l0 = Named(Named(o, "Spawners")["children"], "Ground")["children"][0];
         Fields(l0, "LandingSpawner").erase("PlanePrefab");
       },
       "LandingSpawner.PlanePrefab"},
  };
  for (const Case& c : cases) {
    json scene = Fixture("fleet");
    c.breakIt(scene["objects"]);
    const auto problems = Problems(scene);
    EXPECT_TRUE(AnyContains(problems, c.expected)) << c.what << ": got\n"
                                                   << ::testing::PrintToString(problems);
  }
}

TEST(FleetContentTest, GatesNeedTheIncomePopupAtPoolItemZero) {
  {
    json scene = Fixture("gates");
    scene["objects"].erase(0);  // no pool
    EXPECT_TRUE(AnyContains(Problems(scene), "Paying: Gate: needs an ObjectPooler in the scene"));
  }
  {
    json scene = Fixture("gates");
    auto& items = Fields(Named(scene["objects"], "Pool"), "ObjectPooler")["itemsToPool"];
    items.insert(items.begin(), json{{"objectToPool", {{"template", "templates/planes/Driving"}}}, {"amountToPool", 1}});
    EXPECT_TRUE(AnyContains(Problems(scene), "needs the income popup (a template with a FloatingText) as item 0"));
  }
  {
    json scene = Fixture("gates");
    Fields(Named(scene["objects"], "Paying"), "Gate").erase("model");
    EXPECT_TRUE(AnyContains(Problems(scene), "Paying: Gate.model: must be set"));
  }
}

TEST(FleetContentTest, RoutePointsAndRoadsNeedTheirTargets) {
  json scene = Fixture("route");
  Fields(Named(scene["objects"], "Transport"), "TransportPoint").erase("targetPoint");
  Fields(Named(scene["objects"], "Road"), "Road").erase("model");
  const auto problems = Problems(scene);
  EXPECT_TRUE(AnyContains(problems, "TransportPoint.targetPoint: must be set"));
  EXPECT_TRUE(AnyContains(problems, "Road.model: must be set"));
}

}  // namespace
