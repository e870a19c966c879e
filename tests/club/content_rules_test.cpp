// The content rules the club relies on: each broken variant of the small club (or of its
// settings) is refused at load with a problem naming the field, and the sound fixture loads.
#include <functional>

#include "club_fixture.h"
#include "content_edit.h"

namespace club_test {
namespace {

using tarmac::testing::Json;

// Broken variants are checked as text or through a replaced file reader under this root, so the
// fixture on disk stays as it is.
const std::string kAssets = TARMAC_TESTS_DIR "/fixtures/club/assets";

Json ReadJson(const std::string& rel) { return Json::ReadFile(kAssets + "/" + rel); }
Json Object(const Json& scene, const std::string& name) { return tarmac::testing::ObjectNamed(scene["objects"], name); }
// Returns a handle, not a detached copy: the cases take Json by value and edit a part of it, yet
// the edit must show up when the whole document is dumped. A deep copy here would leave the
// document sound and the cases would fail.
Json Fields(const Json& object, const std::string& type) { return tarmac::testing::ComponentFields(object, type); }

// Joins the problems one per line, so a single find covers the whole report and a failure prints
// everything the loader said.
std::string AllProblems(const tarmac::ContentReport& r) {
  std::string s;
  for (auto& p : r.problems) s += p.ToString() + "\n";
  return s;
}

// The baseline for the other tests, which start from this scene or its settings and change one
// thing. If this fails, their refusals may have another cause.
TEST(ClubContentRules, TheSmallClubIsSound) {
  tarmac::ContentLoader loader(kAssets);
  auto report = loader.Validate(kAssets + "/scenes/club_small.scene.json");
  EXPECT_TRUE(report.ok()) << AllProblems(report);
}

// The name only labels failures; breakIt edits the "fields" object in place, and field must appear
// in the problem text.
struct SettingsCase {
  const char* name;
  std::function<void(Json)> breakIt;
  const char* field;
};

TEST(ClubContentRules, SettingsTablesHaveTheirLengths) {
  // Three tables are refused when empty. The level incomes also have an upper limit, which eleven
  // entries exceed.
  const SettingsCase cases[] = {
      {"no multiplier", [](Json f) { f["customerIncomeMultiplier"] = Json::Array(); }, "customerIncomeMultiplier"},
      {"no income price", [](Json f) { f["incomeMultiplierCost"] = Json::Array(); }, "incomeMultiplierCost"},
      {"no level income", [](Json f) { f["customerLevelIncome"] = Json::Array(); }, "customerLevelIncome"},
      {"eleven levels", [](Json f) { f["customerLevelIncome"] = Json::Array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); },
       "customerLevelIncome"},
  };
  for (auto& c : cases) {
    // Read again for each case, because breakIt changes the document and an edit must not carry
    // over into the next case.
    Json settings = ReadJson("settings/Small.asset.json");
    c.breakIt(settings["fields"]);
    tarmac::ContentLoader loader(kAssets);
    auto report = loader.ValidateText(settings.Dump(), kAssets + "/settings/Broken.asset.json", tarmac::ContentKind::Asset);
    // A report without problems ends the test here, as looking for the field in an empty text
    // would only add noise.
    ASSERT_FALSE(report.ok()) << c.name;
    EXPECT_NE(AllProblems(report).find(c.field), std::string::npos) << c.name << ":\n" << AllProblems(report);
  }
}

// Holds part of the message rather than a field name, since some of these rules compare two
// objects, such as stages with levels, and the wording tells which comparison failed.
struct SceneCase {
  const char* name;
  std::function<void(Json)> breakIt;
  const char* expected;  // part of the problem text
};

TEST(ClubContentRules, TheSceneMatchesItsTablesAndTemplates) {
  // Each edit breaks one rule of a three-level scene. Erasing stage index 2, for example, leaves
  // two stages for three levels and must give "one stage per level".
  const SceneCase cases[] = {
      {"fewer stages than levels",
       [](Json s) { Fields(Object(s, "Zone Controller"), "ZoneController")["stages"].Erase(2); }, "one stage per level"},
      {"a template at the wrong position",
       [](Json s) {
         // The position in this list is the level, counted from 0. After the swap the level-2
         // template stands at position 0, so the loader must say that its level has to be 0.
         Json prefabs = Fields(Object(s, "Customer Controller"), "CustomerController")["customerPrefabs"];
         prefabs[0].SwapWith(prefabs[1]);
       },
       "it must be 0"},
      {"a scene object instead of a template",
       [](Json s) { Fields(Object(s, "Customer Controller"), "CustomerController")["customerPrefabs"][0] = Json::Object({{"object", "#zones"}}); },
       "object template"},
      {"more levels than incomes",
       [](Json s) { Fields(Object(s, "Managers"), "GameManager")["settings"] = Json::Object({{"asset", "settings/TwoLevels"}}); },
       "customerLevelIncome has 2 entries"},
      {"a stage without zones",
       [](Json s) { Fields(Object(s, "Stages")["children"][1], "Stage")["zones"] = Json::Array(); }, "Stage.zones"},
      {"a stage without a dance area",
       [](Json s) { Fields(Object(s, "Stages")["children"][1], "Stage")["danceArea"] = nullptr; }, "Stage.danceArea"},
      {"no settings", [](Json s) { Fields(Object(s, "Managers"), "GameManager")["settings"] = nullptr; },
       "GameManager.settings"},
      {"a button without its overlay",
       [](Json s) { Fields(Object(s, "UI")["children"][2], "Merger")["grayImage"] = nullptr; }, "Merger.grayImage"},
      {"no cabinets", [](Json s) { Fields(Object(s, "Booth"), "CabinetController")["cabinets"] = Json::Array(); },
       "CabinetController.cabinets"},
  };
  for (auto& c : cases) {
    Json scene = ReadJson("scenes/club_small.scene.json");
    c.breakIt(scene);
    tarmac::ContentLoader loader(kAssets);
    // Serve a settings table with fewer levels than the scene has templates, for one case.
    loader.SetFileReader([](const std::string& path) -> std::optional<std::string> {
      // Only the case that points GameManager at settings/TwoLevels reaches this text. It lists
      // two incomes against the scene's three templates.
      if (path.find("settings/TwoLevels.asset.json") != std::string::npos)
        return R"({"type": "GameSettings", "fields": {"customerLevelIncome": [1, 2], "customerIncomeMultiplier": [1],
                   "incomeMultiplierCost": [5], "sizeUpgradeCost": [1, 2, 3]}})";
      // Other paths still come from disk, because the scene needs its real templates and settings
      // to be checked at all.
      return tarmac::ContentLoader::ReadFromDisk(path);
    });
    auto report = loader.ValidateText(scene.Dump(), kAssets + "/scenes/broken.scene.json", tarmac::ContentKind::Scene);
    ASSERT_FALSE(report.ok()) << c.name;
    EXPECT_NE(AllProblems(report).find(c.expected), std::string::npos) << c.name << ":\n" << AllProblems(report);
  }
}

TEST(ClubContentRules, FewerSizeLabelsThanCabinetsIsRefused) {
  tarmac::ContentLoader loader(kAssets);
  // Here the scene is the sound one and only its settings are swapped. Three incomes still match
  // the three templates, so the two size prices against three cabinets are the mismatch under
  // test.
  loader.SetFileReader([](const std::string& path) -> std::optional<std::string> {
    if (path.find("settings/Small.asset.json") != std::string::npos)
      return R"({"type": "GameSettings", "fields": {"customerLevelIncome": [1, 2, 3], "customerIncomeMultiplier": [1],
                 "incomeMultiplierCost": [5], "sizeUpgradeCost": [1, 2]}})";
    return tarmac::ContentLoader::ReadFromDisk(path);
  });
  auto report = loader.Validate(kAssets + "/scenes/club_small.scene.json");
  ASSERT_FALSE(report.ok());
  // The message must give both counts, so that whoever edits the content can see which side is
  // short.
  EXPECT_NE(AllProblems(report).find("sizeUpgradeCost has 2 entries but the scene has 3 cabinets"), std::string::npos)
      << AllProblems(report);
}

}  // namespace
}  // namespace club_test
