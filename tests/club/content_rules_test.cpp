// The content rules the club relies on: each broken variant of the small club (or of its
// settings) is refused at load with a problem naming the field, and the sound fixture loads.
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "club_fixture.h"

namespace club_test {
namespace {

using nlohmann::json;

const std::string kAssets = TARMAC_TESTS_DIR "/fixtures/club/assets";

json ReadJson(const std::string& rel) {
  std::ifstream in(kAssets + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str(), nullptr, true, true);
}

json& Object(json& scene, const std::string& name) {
  for (auto& o : scene["objects"])
    if (o.value("name", "") == name) return o;
  throw std::runtime_error("no object " + name);
}
json& Fields(json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  throw std::runtime_error("no component " + type);
}

std::string AllProblems(const tarmac::ContentReport& r) {
  std::string s;
  for (auto& p : r.problems) s += p.ToString() + "\n";
  return s;
}

TEST(ClubContentRules, TheSmallClubIsSound) {
  tarmac::ContentLoader loader(kAssets);
  auto report = loader.Validate(kAssets + "/scenes/club_small.scene.json");
  EXPECT_TRUE(report.ok()) << AllProblems(report);
}

struct SettingsCase {
  const char* name;
  std::function<void(json&)> breakIt;
  const char* field;
};

TEST(ClubContentRules, SettingsTablesHaveTheirLengths) {
  const SettingsCase cases[] = {
      {"no multiplier", [](json& f) { f["customerIncomeMultiplier"] = json::array(); }, "customerIncomeMultiplier"},
      {"no income price", [](json& f) { f["incomeMultiplierCost"] = json::array(); }, "incomeMultiplierCost"},
      {"no level income", [](json& f) { f["customerLevelIncome"] = json::array(); }, "customerLevelIncome"},
      {"eleven levels", [](json& f) { f["customerLevelIncome"] = json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); },
       "customerLevelIncome"},
  };
  for (auto& c : cases) {
    json settings = ReadJson("settings/Small.asset.json");
    c.breakIt(settings["fields"]);
    tarmac::ContentLoader loader(kAssets);
    auto report = loader.ValidateText(settings.dump(), kAssets + "/settings/Broken.asset.json", tarmac::ContentKind::Asset);
    ASSERT_FALSE(report.ok()) << c.name;
    EXPECT_NE(AllProblems(report).find(c.field), std::string::npos) << c.name << ":\n" << AllProblems(report);
  }
}

struct SceneCase {
  const char* name;
  std::function<void(json&)> breakIt;
  const char* expected;  // part of the problem text
};

TEST(ClubContentRules, TheSceneMatchesItsTablesAndTemplates) {
  const SceneCase cases[] = {
      {"fewer stages than levels",
       [](json& s) { Fields(Object(s, "Zone Controller"), "ZoneController")["stages"].erase(2); }, "one stage per level"},
      {"a template at the wrong position",
       [](json& s) {
         auto& prefabs = Fields(Object(s, "Customer Controller"), "CustomerController")["customerPrefabs"];
         std::swap(prefabs[0], prefabs[1]);
       },
       "it must be 0"},
      {"a scene object instead of a template",
       [](json& s) { Fields(Object(s, "Customer Controller"), "CustomerController")["customerPrefabs"][0] = {{"object", "#zones"}}; },
       "object template"},
      {"more levels than incomes",
       [](json& s) { Fields(Object(s, "Managers"), "GameManager")["settings"] = {{"asset", "settings/TwoLevels"}}; },
       "customerLevelIncome has 2 entries"},
      {"a stage without zones",
       [](json& s) { Fields(Object(s, "Stages")["children"][1], "Stage")["zones"] = json::array(); }, "Stage.zones"},
      {"a stage without a dance area",
       [](json& s) { Fields(Object(s, "Stages")["children"][1], "Stage")["danceArea"] = nullptr; }, "Stage.danceArea"},
      {"no settings", [](json& s) { Fields(Object(s, "Managers"), "GameManager")["settings"] = nullptr; },
       "GameManager.settings"},
      {"a button without its overlay",
       [](json& s) { Fields(Object(s, "UI")["children"][2], "Merger")["grayImage"] = nullptr; }, "Merger.grayImage"},
      {"no cabinets", [](json& s) { Fields(Object(s, "Booth"), "CabinetController")["cabinets"] = json::array(); },
       "CabinetController.cabinets"},
  };
  for (auto& c : cases) {
    json scene = ReadJson("scenes/club_small.scene.json");
    c.breakIt(scene);
    tarmac::ContentLoader loader(kAssets);
    // Serve a settings table with fewer levels than the scene has templates, for one case.
    loader.SetFileReader([](const std::string& path) -> std::optional<std::string> {
      if (path.find("settings/TwoLevels.asset.json") != std::string::npos)
        return R"({"type": "GameSettings", "fields": {"customerLevelIncome": [1, 2], "customerIncomeMultiplier": [1],
                   "incomeMultiplierCost": [5], "sizeUpgradeCost": [1, 2, 3]}})";
      return tarmac::ContentLoader::ReadFromDisk(path);
    });
    auto report = loader.ValidateText(scene.dump(), kAssets + "/scenes/broken.scene.json", tarmac::ContentKind::Scene);
    ASSERT_FALSE(report.ok()) << c.name;
    EXPECT_NE(AllProblems(report).find(c.expected), std::string::npos) << c.name << ":\n" << AllProblems(report);
  }
}

TEST(ClubContentRules, FewerSizeLabelsThanCabinetsIsRefused) {
  tarmac::ContentLoader loader(kAssets);
  loader.SetFileReader([](const std::string& path) -> std::optional<std::string> {
    if (path.find("settings/Small.asset.json") != std::string::npos)
      return R"({"type": "GameSettings", "fields": {"customerLevelIncome": [1, 2, 3], "customerIncomeMultiplier": [1],
                 "incomeMultiplierCost": [5], "sizeUpgradeCost": [1, 2]}})";
    return tarmac::ContentLoader::ReadFromDisk(path);
  });
  auto report = loader.Validate(kAssets + "/scenes/club_small.scene.json");
  ASSERT_FALSE(report.ok());
  EXPECT_NE(AllProblems(report).find("sizeUpgradeCost has 2 entries but the scene has 3 cabinets"), std::string::npos)
      << AllProblems(report);
}

}  // namespace
}  // namespace club_test
