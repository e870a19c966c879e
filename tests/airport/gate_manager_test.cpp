// The income upgrade on a small fixture: prices along the table, the gate lists the road flags
// choose, the restore of bought gates, and what it refuses.
#include "airport/infrastructure/gate_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "infra_run.h"
#include "platform/core/log.h"
#include "content_edit.h"

namespace {

using namespace infra_testing;

// The scene stays unloaded until Start(), which lets a test store a record first. The save disk is
// declared before the run, so it is destroyed after it and outlives the engine that uses it.
class GateManagerTest : public ::testing::Test {
 protected:
  tarmac::testing::MemorySaves saves;
  std::unique_ptr<SceneRun> run;

  void Start() {
    run = std::make_unique<SceneRun>(kFixtures, "gates");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(run->scene, nullptr);
    run->Frames(2);  // the first frame loads the saved progress
  }
  void Restart() {
    // The old run must be gone before the disk restarts, so that nothing of the first game is
    // alive when the second one loads.
    run.reset();
    saves.Restart();
    Start();
  }

  GateManager& gates() { return run->Get<GateManager>("Gates"); }
  MoneyPanel& money() { return run->Get<MoneyPanel>("MoneyPanel"); }
  tarmac::Button& button() { return run->Get<tarmac::Button>("Income"); }
  const std::string& label() { return run->Label("Income/Price"); }
  int OpenGates() {
    int n = 0;
    // Counts over ThirdGates because it is the longest list, and the content rules make the
    // shorter lists match its beginning.
    for (auto& g : gates().ThirdGates) n += g->activeSelf() ? 1 : 0;
    return n;
  }
  bool Open(int i) { return gates().ThirdGates[static_cast<size_t>(i)]->activeSelf(); }
  void OpenAllRoads() {
    // With all three flags set the manager uses the list of 12 gates. The call after it refreshes
    // the button, so that a following Buy() finds it lit.
    gates().activateTakeOff1 = gates().activateTakeOff2 = gates().activateLanding2 = true;
    gates().CheckMoneyy();
  }
  // A tap on the income button; returns what it cost.
  float Buy() {
    // The price is measured as the drop in the balance, not read from the manager, so it is what
    // the player really paid. For the first gate it is 0.
    const float before = money().moneyValue;
    EXPECT_TRUE(button().interactable) << "the income button is not lit";
    EXPECT_TRUE(button().Click());
    return before - money().moneyValue;
  }
};

TEST_F(GateManagerTest, FreshSaveOpensGateZeroAndSellsTheFirstGateForNothing) {
  Start();
  EXPECT_EQ(label(), "$0");
  EXPECT_EQ(OpenGates(), 1);
  EXPECT_TRUE(Open(0));

  EXPECT_EQ(Buy(), 0);
  EXPECT_TRUE(Open(1));
  EXPECT_EQ(gates().incomeCost, 20);
  EXPECT_EQ(label(), "$20");
  PersistData saved = Saved();
  // Despite its name this field holds the next price, 20, and not a position in the table.
  EXPECT_EQ(saved.incomeButtonIndex, 20);
  // Gate 0 is open from the start and is not counted: two gates are open here and the record says
  // 1.
  EXPECT_EQ(saved.activeGates, 1);
  EXPECT_EQ(saved.money, 1000);  // the spending is saved at once
}

TEST_F(GateManagerTest, PricesFollowTheTableThenStayAt190AndTheLabelReadsMaxAtPositionTen) {
  PersistData rich;
  // The eleven purchases below cost 1056 together, more than the 1000 a fresh save starts with.
  rich.money = 5000;
  Store(rich);
  Start();
  OpenAllRoads();
  const std::vector<float> charged{0, 20, 38, 59, 73, 89, 113, 132, 152, 190, 190};
  // Each label shows the price of the following purchase: after paying 20 it reads "$38". The
  // exception is position 10, reached by the ninth purchase, where it reads "Max" although the
  // tenth still costs 190.
  const std::vector<std::string> labels{"$20",  "$38",  "$59", "$73",  "$89", "$113",
                                        "$132", "$152", "Max", "$190", "$190"};
  for (size_t i = 0; i < charged.size(); ++i) {
    SCOPED_TRACE("purchase " + std::to_string(i + 1));
    EXPECT_EQ(Buy(), charged[i]);
    EXPECT_EQ(label(), labels[i]);
    // Gate 0 plus the i + 1 bought so far: 2 after the first purchase, 12 after the eleventh.
    EXPECT_EQ(OpenGates(), static_cast<int>(i) + 2);
  }
  // Position 12: as many as the manager has gates (children), and the list is done.
  EXPECT_FALSE(button().interactable);
  // A refresh must not light the button again, though the remaining 3944 would easily cover 190.
  // The end of the list decides, not the money.
  gates().CheckMoney(3);
  EXPECT_FALSE(button().interactable);
  EXPECT_EQ(Saved().activeGates, 11);
}

TEST_F(GateManagerTest, TheButtonNeedsTheWholePriceNoShortfallAllowed) {
  Start();
  OpenAllRoads();
  Buy();  // the price is now 20
  // The comparison is exact and includes equality: 19.99 is refused and 20 is enough. The balance
  // is written directly, so the button has to be refreshed by hand before it is read.
  for (auto [balance, lit] : {std::pair{19.99f, false}, {20.0f, true}, {5000.0f, true}}) {
    money().moneyValue = balance;
    gates().CheckMoneyy();
    EXPECT_EQ(button().interactable, lit) << "balance " << balance;
  }
}

TEST_F(GateManagerTest, TheRoadFlagsChooseTheList) {
  Start();
  // (take-off 1, take-off 2, landing 2) -> gates in the current list
  const std::vector<std::tuple<bool, bool, bool, size_t>> cases{
      {false, false, false, 3}, {true, false, false, 5}, {true, true, false, 7}, {true, true, true, 12},
      {false, true, false, 12}, {false, false, true, 12}, {true, false, true, 12}, {false, true, true, 12}};
  for (auto [t1, t2, l2, size] : cases) {
    gates().activateTakeOff1 = t1;
    gates().activateTakeOff2 = t2;
    gates().activateLanding2 = l2;
    EXPECT_EQ(gates().CurrentGates().size(), size) << t1 << t2 << l2;
  }
}

TEST_F(GateManagerTest, AnOpenedRoadLengthensTheListWithoutResettingThePosition) {
  Start();
  Buy();
  // Gate 0 and two purchases make three, so the position is now 3, just past the end of the list.
  Buy();  // FirstGates (3 gates) is used up
  EXPECT_FALSE(button().interactable);

  // Road level 0 sets the first take-off flag, which makes the list 5 gates long. The payment
  // event below then refreshes the button.
  EventManager::OnRoadLevelUpgrade.Invoke(0);
  EXPECT_TRUE(gates().activateTakeOff1);
  EventManager::OnPassThrough.Invoke(2);  // the next refresh
  // The third price of the table and gate 3 show that position and price went on from where they
  // stood; a reset would charge 0 or 20.
  EXPECT_EQ(Buy(), 38);
  EXPECT_TRUE(Open(3));
  EXPECT_EQ(gates().indexValue, 4);
}

TEST_F(GateManagerTest, AfterARestartThePurchasesCarryOnWhereTheyStopped) {
  Start();
  OpenAllRoads();
  Buy();
  Buy();
  Buy();  // gates 0..3 open, next price 59
  Restart();
  // Four gates come back, one more than FirstGates holds.
  EXPECT_EQ(OpenGates(), 4);
  EXPECT_FALSE(Open(4));
  EXPECT_EQ(label(), "$59");
  // The flags are set again on the new manager, so that the list is long enough for gate 4 to be
  // on sale.
  OpenAllRoads();
  EXPECT_EQ(Buy(), 59);  // the saved price, for a gate that was not open yet
  EXPECT_TRUE(Open(4));
  EXPECT_EQ(OpenGates(), 5);
  EXPECT_EQ(gates().incomeCost, 73);  // the table goes on from position 4
  EXPECT_EQ(Saved().activeGates, 4);
}

TEST_F(GateManagerTest, TheRestoreOpensTheSavedGatesAndMendsCountsOutsideTheList) {
  // saved ActiveGates -> gates open after the load, whether a warning is logged
  for (auto [count, open, warned] : {std::tuple{0, 1, false}, {3, 4, false}, {11, 12, false}, {-3, 1, true},
                                     {99, 12, true}}) {
    SCOPED_TRACE("saved count " + std::to_string(count));
    run.reset();
    saves.Restart();
    PersistData stored;
    stored.money = 1000;
    stored.activeGates = count;
    Store(stored);
    // Must exist before Start(), because the warning is logged while the saved progress loads.
    tarmac::LogCapture log;
    Start();
    EXPECT_EQ(OpenGates(), open);
    EXPECT_EQ(log.Count(tarmac::LogLevel::Warning) > 0, warned);  // the record (below 0) or the gate list
    EXPECT_EQ(gates().indexValue, open);  // the next gate after the open ones
  }
}

TEST_F(GateManagerTest, APurchaseThatCouldOpenNoGateTakesNothing) {
  Start();
  Buy();
  Buy();  // FirstGates is used up
  const PersistData before = Saved();
  // Forces the click through to the manager, which has to check the list itself and not rely on
  // the button being dark. Click() still returns true, as the button was lit, but balance and
  // record stay as they were and the button goes dark again.
  button().interactable = true;  // lit by mistake
  const float balance = money().moneyValue;
  EXPECT_TRUE(button().Click());
  EXPECT_EQ(money().moneyValue, balance);
  EXPECT_EQ(Saved().activeGates, before.activeGates);
  EXPECT_EQ(Saved().incomeButtonIndex, before.incomeButtonIndex);
  EXPECT_FALSE(button().interactable);
}

TEST_F(GateManagerTest, OtherButtonsHearOfThePurchaseAfterThePriceIsTaken) {
  Start();
  OpenAllRoads();
  Buy();
  // Created after the free purchase, so it records only the next one and the size must be 1.
  HubRaises hub;
  hub.money = tarmac::Ref<MoneyPanel>(&money());
  Buy();  // costs 20
  ASSERT_EQ(hub.balanceAtSpend.size(), 1u);
  // 1000 less the 20 just charged. Had the event been raised before the price was taken, the
  // listener would have seen 1000.
  EXPECT_EQ(hub.balanceAtSpend[0], 980);
}

// ---- content rules

using tarmac::testing::Json;

Json Fixture() { return Json::ReadFile(kFixtures + "/scenes/gates.scene.json"); }
// Gives a handle on the manager's fields inside the scene, so the edits below change the document
// that is loaded.
Json ManagerFields(const Json& scene) {
  return tarmac::testing::ComponentFields(tarmac::testing::ObjectNamed(scene["objects"], "Gates"), "GateManager");
}
// References an object by its id, while the problems quote its name: "g2" here appears as 'G2' in
// the message.
Json GateRef(const std::string& id) { return Json::Object({{"object", "#" + id}}); }

TEST(GateManagerContent, BrokenGateListsAndMissingReferencesStopTheScene) {
  using Edit = void (*)(Json);
  // The shorter lists must repeat the beginning of ThirdGates entry by entry, hold no empty entry
  // and not be longer. Each case breaks one of these rules or removes a required reference.
  const std::vector<std::pair<Edit, std::string>> cases{
      {[](Json f) { f["FirstGates"] = Json::Array({GateRef("g0"), GateRef("g2")}); },
       "FirstGates[1]: is 'G2' but ThirdGates[1] is 'G1'"},
      {[](Json f) { f["SecondGates"][3] = GateRef("g9"); }, "SecondGates[3]: is 'G9' but ThirdGates[3] is 'G3'"},
      {[](Json f) { f["FirstGates"] = Json::Array({GateRef("g0"), nullptr}); }, "FirstGates[1]: must be set"},
      {[](Json f) { f["ThirdGates"] = Json::Array({GateRef("g0")}); }, "SecondGatess: has 5 gates, more than ThirdGates (1)"},
      {[](Json f) { f.Erase("incomeButton"); }, "GateManager.incomeButton: must be set"},
      {[](Json f) { f.Erase("addGateButton"); }, "GateManager.addGateButton: must be set"},
      {[](Json f) { f.Erase("moneyPanel"); }, "GateManager.moneyPanel: must be set"},
  };
  for (auto& [edit, message] : cases) {
    Json scene = Fixture();
    edit(ManagerFields(scene));
    tarmac::Engine engine;
    tarmac::ContentLoader loader(kFixtures);
    tarmac::ContentReport report = loader.LoadSceneText(scene.Dump(), "gates.scene.json", engine.CreateScene("broken"));
    // All problems are joined, since one edit may cause several and only the expected message has
    // to be among them.
    std::string all;
    for (auto& p : report.problems) all += p.ToString() + "\n";
    EXPECT_NE(all.find(message), std::string::npos) << "expected '" << message << "' in:\n" << all;
  }
}

TEST(GateManagerContent, ThirdGatesMustHoldAtLeastTheFirstGate) {
  tarmac::Engine engine;
  tarmac::ContentLoader loader(kFixtures);
  tarmac::Scene& scene = engine.CreateScene("broken");
  // ThirdGates is left out altogether while FirstGates has one entry, so 1 is more than 0. Object
  // B serves as both buttons and as the label, which keeps the other references set.
  const std::string text = R"({"objects": [{"name": "MoneyPanel", "components": [{"type": "MoneyPanel"}]},
    {"name": "B", "components": [{"type": "Button"}, {"type": "Text"}]},
    {"name": "Gates", "components": [{"type": "GateManager", "fields": {"moneyPanel": {"object": "MoneyPanel"},
      "incomeButton": {"object": "B"}, "incomeButtonText": {"object": "B"}, "addGateButton": {"object": "B"},
      "FirstGates": [{"object": "MoneyPanel"}]}}]}]})";
  tarmac::ContentReport report = loader.LoadSceneText(text, "short.scene.json", scene);
  ASSERT_FALSE(report.ok());
  std::string all;
  for (auto& p : report.problems) all += p.ToString() + "\n";
  EXPECT_NE(all.find("ThirdGates"), std::string::npos) << all;
  EXPECT_NE(all.find("more than ThirdGates"), std::string::npos) << all;
}

}  // namespace
