// The real airport scene (assets/scenes/airport.scene.json), played end to end: a purchase
// that pays at a gate, a restart that keeps the progress, the tutorial panels in order, and the
// helipad after the fourth size-up. Taps go through the screen where a test is about the
// player's path, and straight to Button::Click where it only needs the game to move on.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "airport/fleet/plane.h"
#include "airport/fleet/plane_spawners.h"
#include "airport/infrastructure/gate_manager.h"
#include "airport/infrastructure/road_expansion.h"
#include "infra_run.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_canvas.h"
#include "platform/view/view.h"

namespace {

using namespace infra_testing;
using tarmac::SceneObject;

class AirportSceneTest : public ::testing::Test {
 protected:
  tarmac::testing::MemorySaves saves;
  std::unique_ptr<SceneRun> run;

  void Start() {
    run = std::make_unique<SceneRun>(kGameAssets, "airport");
    ASSERT_NE(run->scene, nullptr) << "the airport does not load";
    run->Frames(2);  // the first frame loads the saved progress
  }
  void Restart() {
    run.reset();
    saves.Restart();
    Start();
  }

  PlaneSpawners& fleet() { return run->Get<PlaneSpawners>("Fleet"); }
  SizeUp& sizeUp() { return run->Get<SizeUp>("Fleet"); }
  GateManager& gates() { return run->Get<GateManager>("Gates"); }
  MoneyPanel& money() { return run->Get<MoneyPanel>("UI/MoneyPanel"); }
  tarmac::Button& ButtonAt(std::string_view path) { return run->Get<tarmac::Button>(path); }

  // A player's tap on a UI element: the pointer goes down and up on its centre.
  void Tap(std::string_view path) {
    const tarmac::Rect r = run->Get<tarmac::RectTransform>(path).rect();
    tarmac::Input& input = run->engine.input();
    const tarmac::Vector2 p = run->engine.ui().CanvasToScreen(r.center());
    input.PushPointer(tarmac::PointerPhase::Down, p);
    run->Frames(1);
    input.PushPointer(tarmac::PointerPhase::Up, p);
    run->Frames(1);
  }

  // Plays like the greedy player of `tarmac sim`: every quarter second it taps the first lit
  // button of claim, merge, size-up, income and plane. `until` ends the play early.
  template <class Until>
  void Play(float seconds, Until until) {
    const std::array<std::string, 5> order{"UI/ClaimButton", "UI/Buttons/Merge", "UI/Buttons/SizeUp",
                                           "UI/Buttons/Income", "UI/Buttons/AddPlane"};
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      run->Frames(1);
      if (until()) return;
      if (f % 15) continue;
      for (const std::string& path : order) {
        tarmac::Button& b = ButtonAt(path);
        if (b.IsActiveAndEnabled() && b.interactable && b.Click()) break;
      }
    }
  }
  void Play(float seconds) {
    Play(seconds, [] { return false; });
  }

  std::vector<bool> OpenGates() {
    std::vector<bool> out;
    for (auto& g : gates().ThirdGates) out.push_back(g->activeSelf());
    return out;
  }
  std::vector<bool> OpenRoads() {
    std::vector<bool> out;
    for (int r = 0; r < 3; ++r) out.push_back(run->Object("Fleet").GetChild(r)->activeSelf());
    return out;
  }
  std::vector<std::string> Prices() {
    std::vector<std::string> out;
    for (const char* b : {"AddPlane", "Merge", "Income", "SizeUp"})
      out.push_back(run->Label(std::string("UI/Buttons/") + b + "/Price"));
    return out;
  }
  int LivePlanes(int level) {
    int n = 0;
    for (auto& p : fleet().PlanesOfLevel(level)) n += p && p->activeInHierarchy() ? 1 : 0;
    return n;
  }
};

TEST_F(AirportSceneTest, TheSceneValidates) {
  tarmac::ContentLoader loader(kGameAssets);
  tarmac::ContentReport report = loader.Validate(kGameAssets + "/scenes/airport.scene.json");
  for (auto& p : report.problems) ADD_FAILURE() << p.ToString();
  EXPECT_TRUE(report.ok());
}

TEST_F(AirportSceneTest, ABoughtPlanePaysItsEarningValueAtTheFirstGate) {
  Start();
  HubRaises hub;
  const float start = money().moneyValue;
  const float price = fleet().addPlaneButtonCost;
  Tap("UI/Buttons/AddPlane");
  EXPECT_FLOAT_EQ(money().moneyValue, start - price);
  EXPECT_FLOAT_EQ(Saved().money, money().moneyValue);  // spending is saved at once

  run->Seconds(1.2f);  // the plane comes a second after the purchase
  ASSERT_EQ(fleet().PlanesOfLevel(1).size(), 2u);  // the free plane of the base road and the bought one
  SceneObject& bought = *fleet().PlanesOfLevel(1)[1].Get();
  const int value = bought.GetComponent<Plane>()->planeEarnValue;
  const float gateZ = gates().ThirdGates[0]->transform().position().z;

  // It lands and drives up to the gate...
  for (int f = 0; f < 60 * 20 && bought.transform().position().z < gateZ - 4; ++f) run->Frames(1);
  ASSERT_LT(bought.transform().position().z, gateZ);
  const float before = money().moneyValue;
  const size_t paid = hub.paid.size();
  // ...and through it.
  for (int f = 0; f < 60 && bought.transform().position().z < gateZ + 4; ++f) run->Frames(1);
  ASSERT_EQ(hub.paid.size(), paid + 1);
  EXPECT_EQ(hub.paid.back(), value);
  EXPECT_FLOAT_EQ(money().moneyValue, before + static_cast<float>(value));
  EXPECT_FLOAT_EQ(Saved().money, money().moneyValue);

  // An income popup from the pool stands over the gate and tells the amount.
  const tarmac::Text3D* popup = nullptr;
  for (auto& copy : run->Object("Pool").children())
    if (copy->activeSelf() && std::abs(copy->transform().position().z - gateZ) < 1) popup = copy->GetComponent<tarmac::Text3D>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->text, "+$" + std::to_string(value));
}

// The shipped scene asks for compact numbers on the balance and on every price.
TEST_F(AirportSceneTest, TheBalanceAndThePricesReadAtAGlance) {
  Start();
  money().moneyValue = 2637.021f;
  fleet().addPlaneButtonCost = 12345.6f;
  fleet().mergeButtonCost = 25000;
  gates().incomeCost = 1500;
  sizeUp().sizeUpCost = 2000;
  money().UpdateUI();
  EventManager::OnMoneySpend.Invoke();  // every button refreshes its label
  EXPECT_EQ(run->Label("UI/MoneyPanel/Label"), "$2.64K");
  EXPECT_EQ(run->Label("UI/Buttons/AddPlane/Price"), "$12.3K");
  EXPECT_EQ(run->Label("UI/Buttons/Merge/Price"), "$25K");
  EXPECT_EQ(run->Label("UI/Buttons/Income/Price"), "$1.5K");
  EXPECT_EQ(run->Label("UI/Buttons/SizeUp/Price"), "$2K");
}

// The buttons refreshed by an earning see the balance after it, in the shipped scene and in any
// order of its objects (here the panel joins the earning event last, after the buttons).
TEST_F(AirportSceneTest, AnEarningLightsTheButtonsItPaysForAtOnce) {
  Start();
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order == 0 ? "the scene's order" : "the panel enabled last");
    if (order == 1) {
      money().SetEnabled(false);
      money().SetEnabled(true);
    }
    const float price = fleet().addPlaneButtonCost;
    money().moneyValue = price - 3;  // one below what the add-plane button accepts
    EventManager::OnMoneySpend.Invoke();
    ASSERT_FALSE(ButtonAt("UI/Buttons/AddPlane").interactable);
    EventManager::OnPassThrough.Invoke(2);
    EXPECT_TRUE(ButtonAt("UI/Buttons/AddPlane").interactable) << "lit by the payment that covers it";
  }
}

TEST_F(AirportSceneTest, ARestartKeepsBalancePricesGatesRoadsAndFleet) {
  Start();
  Play(9 * 60);
  ASSERT_GE(sizeUp().roadValue, 1) << "nine minutes of play open a road";
  ASSERT_GE(fleet().CountOfLevel(3), 0);
  const float balance = money().moneyValue;
  const std::vector<std::string> prices = Prices();
  const std::vector<bool> gatesOpen = OpenGates();
  const std::vector<bool> roadsOpen = OpenRoads();
  std::array<int, 9> counts{};
  for (int level = 1; level <= 9; ++level) counts[level - 1] = fleet().CountOfLevel(level);
  int owned = 0;
  for (int c : counts) owned += c;
  ASSERT_GT(owned, 3);

  Restart();
  EXPECT_FLOAT_EQ(money().moneyValue, balance);
  EXPECT_EQ(Prices(), prices);
  EXPECT_EQ(OpenGates(), gatesOpen);
  EXPECT_EQ(OpenRoads(), roadsOpen);
  int longest = 0;
  for (int c : counts) longest = std::max(longest, c);
  run->Seconds(static_cast<float>(longest) + 1.5f);  // the restore makes one plane a second
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(fleet().CountOfLevel(level), counts[level - 1]);
    // The free planes of the spawners were given in the first run and are counted: a restart
    // brings back the fleet and adds nothing.
    EXPECT_EQ(LivePlanes(level), counts[level - 1]);
  }
}

TEST_F(AirportSceneTest, TheTutorialPanelsComeAndGoInOrder) {
  HubRaises hub;
  Start();
  // What the player sees: each change of a panel's active flag, in order.
  std::vector<std::pair<int, bool>> seen;
  std::array<bool, 3> shown{};
  auto look = [&] {
    for (int i = 0; i < 3; ++i) {
      const bool now = run->Active("UI/Tutorial/Panel" + std::to_string(i));
      if (now != shown[static_cast<size_t>(i)]) seen.emplace_back(i, now);
      shown[static_cast<size_t>(i)] = now;
    }
    return seen.size() >= 6;
  };
  look();
  Play(12 * 60, look);
  const std::vector<std::pair<int, bool>> expected{{0, true}, {0, false}, {2, true}, {2, false}, {1, true}, {1, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(hub.tutorial, expected);  // and nothing was asked twice
}

TEST_F(AirportSceneTest, TheFourthSizeUpOpensTheHelipad) {
  Start();
  money().moneyValue = 1e6f;  // as if long played
  EventManager::OnPassThrough.Invoke(0);
  for (int i = 0; i < 3; ++i) Tap("UI/Buttons/SizeUp");
  EXPECT_EQ(OpenRoads(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(run->Object("Hellipad").activeSelf());

  Tap("UI/Buttons/SizeUp");
  EXPECT_TRUE(run->Object("Hellipad").activeSelf());
  EXPECT_TRUE(run->Active("UI/Unlock/Helipad"));
  EXPECT_FALSE(run->Active("UI/Buttons"));
  EXPECT_TRUE(run->Active("UI/ClaimButton"));
  const float padY = run->Object("Hellipad/Helicopter").transform().position().y;
  run->Seconds(2);
  EXPECT_GT(run->Object("Hellipad/Helicopter").transform().position().y, padY + 5);  // it lifts off

  Tap("UI/ClaimButton");
  EXPECT_FALSE(run->Active("UI/Unlock/Helipad"));
  EXPECT_TRUE(run->Active("UI/Buttons"));
  EXPECT_FALSE(run->Active("UI/ClaimButton"));
  EXPECT_EQ(run->Label("UI/Buttons/SizeUp/Price"), "Max");
  EXPECT_FALSE(ButtonAt("UI/Buttons/SizeUp").interactable);
  EXPECT_EQ(Saved().activeRoads, SizeUp::kHelipadStep);
}

// The front end draws what the view says an element is: the scene gives the balance, the prices
// and every plane's model and level their roles, and nothing else claims them.
TEST_F(AirportSceneTest, TheViewCarriesTheRolesOfTheBalancePricesAndPlanes) {
  Start();
  money().moneyValue = 1e6f;  // as if long played
  EventManager::OnPassThrough.Invoke(0);
  Play(120, [&] { return LivePlanes(2) > 0 && LivePlanes(1) > 0; });
  ASSERT_GT(LivePlanes(2), 0);
  if (run->Active("UI/ClaimButton")) Tap("UI/ClaimButton");  // the new level's panel
  ASSERT_TRUE(run->Active("UI/Buttons"));

  const tarmac::View view = tarmac::ExportView(run->engine);
  std::vector<std::string> money, prices;
  for (const tarmac::UiElementView& u : view.ui) {
    if (!u.text) continue;
    if (u.text->role == tarmac::TextRole::Money) money.push_back(u.text->text);
    if (u.text->role == tarmac::TextRole::Price) prices.push_back(u.text->text);
  }
  EXPECT_EQ(money, std::vector<std::string>{run->Label("UI/MoneyPanel/Label")});
  EXPECT_EQ(prices, Prices());

  // Every plane's model (the fleet's and those on their way to a merge) and nothing else.
  std::map<std::uint64_t, int> planeModels;  // renderer id -> the plane's level
  for (Plane* p : run->engine.FindObjectsOfType<Plane>())
    planeModels[p->gameObject().GetComponentInChildren<tarmac::Renderer>()->InstanceId()] = p->planeLevel;
  std::map<std::uint64_t, int> drawnAsPlanes;
  for (const tarmac::RendererView& r : view.renderers)
    if (r.role == tarmac::RendererRole::Plane) drawnAsPlanes[r.id] = r.level;
  EXPECT_EQ(drawnAsPlanes, planeModels);
  EXPECT_GE(drawnAsPlanes.size(), 2u);
}

}  // namespace
