// The size-up upgrade on a small airport: prices, the roads in order, the helipad, the rebuild
// after a restart, the road tutorial panel and the content it needs.
#include "airport/infrastructure/road_expansion.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "airport/fleet/plane_spawners.h"
#include "airport/infrastructure/gate_manager.h"
#include "infra_run.h"
#include "platform/core/log.h"
#include "content_edit.h"

namespace {

using namespace infra_testing;

// Holds one running scene and the saves under it. SetUp is not used: each test calls Start or
// StartWith itself, so it can store a record before the scene loads.
class SizeUpTest : public ::testing::Test {
 protected:
  // Declared before run, so it is destroyed after it: the scene still has its save store while it
  // is torn down.
  tarmac::testing::MemorySaves saves;
  std::unique_ptr<SceneRun> run;

  // ASSERT_NE leaves only this helper, not the test that called it.
  void Start() {
    run = std::make_unique<SceneRun>(kFixtures, "roads");
    ASSERT_NE(run->scene, nullptr);
    run->Frames(2);
  }
  // The record has to be stored first, because the scene takes its progress from the save as it
  // starts.
  void StartWith(PersistData stored) {
    Store(stored);
    Start();
  }
  // The old scene must be gone before the saves restart. Start alone would build the new SceneRun
  // before the assignment released the old one, leaving two alive for a moment.
  void Restart() {
    run.reset();
    saves.Restart();
    Start();
  }

  // These look the object up on every call. Don't keep a returned reference across Restart, which
  // destroys the scene it points into.
  SizeUp& sizeUp() { return run->Get<SizeUp>("Fleet"); }
  PlaneSpawners& fleet() { return run->Get<PlaneSpawners>("Fleet"); }
  GateManager& gates() { return run->Get<GateManager>("Gates"); }
  MoneyPanel& money() { return run->Get<MoneyPanel>("MoneyPanel"); }
  tarmac::Button& button() { return run->Get<tarmac::Button>("UI/Buttons/SizeUp"); }
  const std::string& label() { return run->Label("UI/Buttons/SizeUp/Price"); }
  // Road r is child r of Fleet, so the order of the children in the scene is the order of
  // purchase.
  bool RoadOpen(int r) { return run->Object("Fleet").GetChild(r)->activeSelf(); }
  bool Helipad() { return run->Object("Hellipad").activeSelf(); }
  // Goes through a real click and returns what the balance lost, so a free purchase returns 0. An
  // unlit button is reported but does not stop the test.
  float Buy() {
    const float before = money().moneyValue;
    EXPECT_TRUE(button().interactable) << "the size-up button is not lit";
    EXPECT_TRUE(button().Click());
    return before - money().moneyValue;
  }
};

// The price rises by 25, 50, 100 and 200: purchases cost 0, 25, 75 and 175, and 375 is saved after
// the last although nothing is left to buy at it.
TEST_F(SizeUpTest, FourPurchasesOpenTheThreeRoadsInOrderThenTheHelipad) {
  Start();
  HubRaises hub;
  EXPECT_EQ(label(), "$0");  // the saved price (a fresh save holds 0) replaces the scene's
  const std::vector<float> charged{0, 25, 75};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE("road " + std::to_string(r));
    EXPECT_FALSE(RoadOpen(r));
    EXPECT_EQ(Buy(), charged[static_cast<size_t>(r)]);
    EXPECT_TRUE(RoadOpen(r));
    EXPECT_EQ(Saved().activeRoads, r + 1);
    EXPECT_TRUE(fleet().RoadFlag(r));
  }
  EXPECT_EQ(hub.roads, (std::vector<int>{0, 1, 2}));
  // The first two roads account for the two take-off flags and the third for activateLanding2, as
  // the restart with two roads shows.
  EXPECT_TRUE(gates().activateTakeOff1 && gates().activateTakeOff2 && gates().activateLanding2);
  EXPECT_FALSE(Helipad());

  EXPECT_EQ(Buy(), 175);
  EXPECT_TRUE(Helipad());
  EXPECT_TRUE(run->Active("UI/Unlock/Helipad"));
  EXPECT_FALSE(run->Active("UI/Buttons"));
  EXPECT_TRUE(run->Active("UI/Claim"));
  EXPECT_EQ(label(), "Max");
  // The road counter also records the helipad, which lets a restart tell three roads from three
  // roads with the helipad.
  EXPECT_EQ(Saved().activeRoads, SizeUp::kHelipadStep);
  EXPECT_EQ(Saved().sizeUpButtonIndex, 375);
  EXPECT_EQ(hub.roads.size(), 3u);  // the helipad is no road

  button().interactable = true;  // nothing is left: the button stays off every frame
  run->Frames(1);
  EXPECT_FALSE(button().interactable);
  // A payment refreshes the button, and that refresh must not put the saved 375 back on the label.
  EventManager::OnPassThrough.Invoke(5);
  EXPECT_EQ(label(), "Max");
}

// At a price of 25 the limit lies at 24: a balance of 23.9 leaves the button off, 24.5 lights it.
TEST_F(SizeUpTest, AShortfallOfUpToOneIsAccepted) {
  Start();
  Buy();  // the price is 25 now
  // Writing the balance directly tells nobody, so CheckMoneyy has to be called to update the
  // button.
  money().moneyValue = 23.9f;
  sizeUp().CheckMoneyy();
  EXPECT_FALSE(button().interactable);
  money().moneyValue = 24.5f;
  sizeUp().CheckMoneyy();
  EXPECT_TRUE(button().interactable);
  Buy();
  // The full price is charged, 24.5 - 25 = -0.5, and the negative balance is saved as it is.
  EXPECT_FLOAT_EQ(money().moneyValue, -0.5f);
  EXPECT_FLOAT_EQ(Saved().money, -0.5f);
}

TEST_F(SizeUpTest, ARestartRebuildsEveryRoadBoughtWithItsFlags) {
  Start();
  Buy();
  Buy();
  // Created after the purchases and before the restart, so it hears only what the rebuild
  // announces.
  HubRaises hub;
  Restart();
  EXPECT_EQ(hub.roads, (std::vector<int>{0, 1}));  // announced again, in order
  EXPECT_TRUE(RoadOpen(0));
  EXPECT_TRUE(RoadOpen(1));
  EXPECT_FALSE(RoadOpen(2));
  EXPECT_TRUE(fleet().RoadFlag(0) && fleet().RoadFlag(1));
  EXPECT_FALSE(fleet().RoadFlag(2));
  EXPECT_TRUE(gates().activateTakeOff1 && gates().activateTakeOff2);
  EXPECT_FALSE(gates().activateLanding2);
  EXPECT_EQ(gates().CurrentGates().size(), gates().SecondGates.size());  // as before the restart
  EXPECT_EQ(label(), "$75");

  hub.roads.clear();
  EXPECT_EQ(Buy(), 75);
  EXPECT_TRUE(RoadOpen(2));
  EXPECT_EQ(hub.roads, (std::vector<int>{2}));
  EXPECT_EQ(Saved().activeRoads, 3);
}

TEST_F(SizeUpTest, AfterARestartWithEveryRoadTheNextPurchaseIsTheHelipad) {
  Start();
  for (int i = 0; i < 3; ++i) Buy();
  Restart();
  EXPECT_FALSE(Helipad());
  EXPECT_EQ(label(), "$175");
  EXPECT_EQ(Buy(), 175);
  EXPECT_TRUE(Helipad());
  EXPECT_TRUE(run->Active("UI/Unlock/Helipad"));
  EXPECT_EQ(Saved().activeRoads, SizeUp::kHelipadStep);

  // The rebuild shows the helipad itself but not its unlock panel, which belongs to the moment of
  // purchase.
  Restart();  // the helipad stays bought
  EXPECT_TRUE(Helipad());
  EXPECT_FALSE(run->Active("UI/Unlock/Helipad"));
  EXPECT_EQ(label(), "Max");
  run->Frames(1);
  EXPECT_FALSE(button().interactable);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(RoadOpen(r));
}

TEST_F(SizeUpTest, SavedRoadCountsOutsideTheAirportAreMended) {
  // saved ActiveRoads -> roads open, helipad shown
  for (auto [saved, roads, pad] : {std::tuple{-2, 0, false}, {9, 3, true}}) {
    SCOPED_TRACE("saved " + std::to_string(saved));
    // Does nothing on the first pass; on the second it ends the previous scene before its saves
    // are restarted.
    run.reset();
    saves.Restart();
    PersistData stored;
    stored.money = 1000;
    stored.activeRoads = saved;
    // Must exist before the start, since the warning is logged while the record is loaded and
    // applied.
    tarmac::LogCapture log;
    StartWith(stored);
    EXPECT_GT(log.Count(tarmac::LogLevel::Warning), 0);  // the record (below 0) or the road count
    int open = 0;
    for (int r = 0; r < 3; ++r) open += RoadOpen(r) ? 1 : 0;
    EXPECT_EQ(open, roads);
    EXPECT_EQ(Helipad(), pad);
  }
}

TEST_F(SizeUpTest, ThePriceStopsAtTheLargestIntInsteadOfWrapping) {
  PersistData stored;
  // More than INT_MAX (2147483647), so the purchase below can be afforded.
  stored.money = 3e9f;
  stored.sizeUpButtonIndex = INT_MAX - 10;  // past any price the game reaches: damage
  tarmac::LogCapture log;
  StartWith(stored);
  EXPECT_EQ(sizeUp().sizeUpCost, PersistManager::Instance().StartingRecord().sizeUpButtonIndex);
  EXPECT_TRUE(log.Contains("sizeUpButtonIndex is 2147483637"));
  // Loading has replaced the damaged price with the starting one, so the high price is set past
  // that check. Only 10 is left below INT_MAX, less than even the smallest rise of 25.
  sizeUp().sizeUpCost = INT_MAX - 10;
  sizeUp().CheckMoneyy();
  Buy();
  EXPECT_EQ(sizeUp().sizeUpCost, INT_MAX);
  EXPECT_EQ(Saved().sizeUpButtonIndex, INT_MAX);
}

// ---- the road tutorial panel (2)

class SizeUpTutorialTest : public SizeUpTest {
 protected:
  bool Panel2() { return run->Active("UI/Tutorial/Panel2"); }
  void BuyPlane() { ASSERT_TRUE(run->Get<tarmac::Button>("UI/Buttons/AddPlane").Click()); }
};

// The panel needs all of these at once: a plane bought, a road that can be afforded, a payment
// other than 2, and no earlier showing in this run.
TEST_F(SizeUpTutorialTest, ShownAtTheFirstAffordableRefreshAfterTheFirstPlaneAndHiddenByTheFirstRoad) {
  Start();
  EXPECT_FALSE(Panel2());  // affordable from the first frame, but that refresh never shows it
  EventManager::OnPassThrough.Invoke(3);
  EXPECT_FALSE(Panel2());  // no plane bought yet
  BuyPlane();
  EXPECT_FALSE(Panel2());  // the purchase refreshes without the tutorial rule
  EventManager::OnPassThrough.Invoke(2);
  EXPECT_FALSE(Panel2());  // a payment of 2 never shows it
  EventManager::OnPassThrough.Invoke(3);
  EXPECT_TRUE(Panel2());
  Buy();
  EXPECT_FALSE(Panel2());
  EventManager::OnPassThrough.Invoke(3);
  EXPECT_FALSE(Panel2());  // once per run
}

// The first road purchase uses up the hiding while the panel is not yet up, so the second leaves
// it on screen.
TEST_F(SizeUpTutorialTest, ARoadBoughtBeforeThePlaneStillShowsThePanelOnceAfterIt) {
  Start();
  Buy();
  BuyPlane();
  EventManager::OnPassThrough.Invoke(3);
  EXPECT_TRUE(Panel2());
  Buy();
  EXPECT_TRUE(Panel2());  // only the first road purchase of a run hides it
}

// ---- content rules

using tarmac::testing::Json;

Json Fixture() { return Json::ReadFile(kFixtures + "/scenes/roads.scene.json"); }
// Returns a Json by value, yet the edits below must reach the scene that is dumped: they rely on
// copies sharing the same data.
Json Root(const Json& scene, const std::string& name) { return tarmac::testing::ObjectNamed(scene["objects"], name); }
Json SizeUpFields(const Json& scene) { return tarmac::testing::ComponentFields(Root(scene, "Fleet"), "SizeUp"); }

// Each case breaks one rule of a valid scene and looks for its message among all reported
// problems, so further problems do not fail it.
TEST(SizeUpContent, TheRoadsTheHelipadAndItsReferencesAreChecked) {
  using Edit = void (*)(Json);
  const std::vector<std::pair<Edit, std::string>> cases{
      {[](Json s) { Root(s, "Fleet")["children"][1]["active"] = true; },
       "road child 1 ('TakeOffRoad2') must start inactive"},
      {[](Json s) { Root(s, "Hellipad").Erase("active"); }, "the helipad starts inactive"},
      {[](Json s) { SizeUpFields(s).Erase("Hellipad"); }, "SizeUp.Hellipad: must be set"},
      {[](Json s) { SizeUpFields(s).Erase("gateManager"); }, "SizeUp.gateManager: must be set"},
      {[](Json s) { SizeUpFields(s).Erase("UnlockUI"); }, "SizeUp.UnlockUI: must be set"},
  };
  for (auto& [edit, message] : cases) {
    // Read afresh for each case, or one case's damage would carry over into the next.
    Json scene = Fixture();
    edit(scene);
    tarmac::Engine engine;
    tarmac::ContentLoader loader(kFixtures);
    tarmac::ContentReport report = loader.LoadSceneText(scene.Dump(), "roads.scene.json", engine.CreateScene("broken"));
    std::string all;
    for (auto& p : report.problems) all += p.ToString() + "\n";
    EXPECT_NE(all.find(message), std::string::npos) << "expected '" << message << "' in:\n" << all;
  }
}

// One scene breaks two rules, no PlaneSpawners and one road instead of three, and a single load
// must report both.
TEST(SizeUpContent, ItSitsOnTheFleetControllerWithThreeRoadsBelowIt) {
  tarmac::Engine engine;
  tarmac::ContentLoader loader(kFixtures);
  tarmac::Scene& scene = engine.CreateScene("broken");
  // M carries every component SizeUp refers to, and the inactive Pad serves as both helipad and
  // unlock panel, so the required references are set and only the placement is wrong.
  const std::string text = R"({"objects": [{"name": "M", "components": [{"type": "MoneyPanel"}, {"type": "Button"}, {"type": "Text"},
      {"type": "GateManager", "fields": {"ThirdGates": [{"object": "M"}], "moneyPanel": {"object": "M"},
        "incomeButton": {"object": "M"}, "incomeButtonText": {"object": "M"}, "addGateButton": {"object": "M"}}}]},
    {"name": "Pad", "active": false},
    {"name": "Lonely", "components": [{"type": "SizeUp", "fields": {"moneyPanel": {"object": "M"}, "sizeUpButton": {"object": "M"},
      "sizeUpButtonText": {"object": "M"}, "Hellipad": {"object": "Pad"}, "gateManager": {"object": "M"},
      "UnlockUI": {"object": "Pad"}}}], "children": [{"name": "Only road", "active": false}]}]})";
  tarmac::ContentReport report = loader.LoadSceneText(text, "lonely.scene.json", scene);
  std::string all;
  for (auto& p : report.problems) all += p.ToString() + "\n";
  EXPECT_NE(all.find("needs a PlaneSpawners beside it"), std::string::npos) << all;
  EXPECT_NE(all.find("found 1 children"), std::string::npos) << all;
}

}  // namespace
