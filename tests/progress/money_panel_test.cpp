/*
 * Drives the money panel through the earnings event and through Spend, then compares its balance,
 * label text, icon scale and saved record. An earning travels from the event to the panel, which
 * updates moneyValue, writes the label and saves. The panel must be enabled to hear the event.
 */
#include <gtest/gtest.h>

#include "foundation/hub/event_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Managers::PersistManager;
using tarmac::testing::EngineTest;

namespace {

class MoneyPanelTest : public EngineTest {
 protected:
  tarmac::testing::MemorySaves saves;
  SceneObject& panelObject = scene.CreateObject("MoneyPanel");
  SceneObject& label = panelObject.CreateChild("Label");
  SceneObject& icon = panelObject.CreateChild("Icon");
  Text& text = label.AddComponent<Text>();
  Image& image = icon.AddComponent<Image>();
  MoneyPanel* panel = nullptr;

  void SetUp() override {
    // The image is assigned before the batch closes, so the panel has its icon from the start.
    Engine::CreationBatch batch(engine);
    panel = &panelObject.AddComponent<MoneyPanel>();
    panel->img = Ref<Image>(&image);
  }
  // Reloads the manager's record from storage, so the result is what was saved, and the manager's
  // values in memory are replaced.
  float SavedMoney() {
    saves.Restart();  // what a new process would read
    PersistManager::Instance().LoadData();
    return PersistManager::Instance().Money();
  }
};

TEST_F(MoneyPanelTest, AnEarningAddsSavesShowsAndPunchesEvenWhenZero) {
  EventManager::OnPassThrough.Invoke(25);
  EXPECT_FLOAT_EQ(panel->moneyValue, 25);
  EXPECT_EQ(text.text, "$25");
  EXPECT_FLOAT_EQ(SavedMoney(), 25);
  Run(6);
  EXPECT_GT(icon.transform().localScale().x, 1.0f) << "the icon punches out";
  Run(40);
  EXPECT_FLOAT_EQ(icon.transform().localScale().x, 1.0f) << "and ends at rest";

  EventManager::OnPassThrough.Invoke(0);
  EXPECT_EQ(text.text, "$25");
  Run(6);
  EXPECT_GT(icon.transform().localScale().x, 1.0f) << "an earning of 0 still punches";
}

TEST_F(MoneyPanelTest, PunchesNeverStackAndTheIconNeverEndsLarger) {
  // The peak is sampled on every frame. If punches multiplied, five of them would reach about
  // 1.05^5 = 1.28 instead of 1.05.
  float largest = 0;
  for (int earning = 0; earning < 5; ++earning) {
    EventManager::OnPassThrough.Invoke(1);
    for (int f = 0; f < 12; ++f) {  // 0.2 s apart: each punch completes the previous first
      engine.Tick(1.0f / 60);
      largest = std::max(largest, icon.transform().localScale().x);
    }
  }
  Run(60);
  EXPECT_LE(largest, 1.05f + 1e-4f);
  EXPECT_FLOAT_EQ(icon.transform().localScale().x, 1.0f);
}

TEST_F(MoneyPanelTest, SpendingIsSavedAtOnceAndNegativeBalancesShowTheirSign) {
  panel->moneyValue = 10;
  // 10 - 11 gives -1: spending is not stopped at zero.
  panel->Spend(11);
  EXPECT_EQ(text.text, "$-1");
  EXPECT_FLOAT_EQ(SavedMoney(), -1) << "a purchase never leaves the old balance on disk";
}

TEST_F(MoneyPanelTest, ALabelThatAsksForCompactNumbersShowsTheBalanceAtAGlance) {
  text.compactNumbers = true;
  panel->moneyValue = 2600;
  // 2600 + 37 = 2637, rounded to 2.64K. Spending 2638 then leaves -1, where the compact form puts
  // the sign before the dollar and the plain form after it.
  EventManager::OnPassThrough.Invoke(37);
  EXPECT_EQ(text.text, "$2.64K");
  panel->Spend(2638);
  EXPECT_EQ(text.text, "-$1");
  text.compactNumbers = false;
  panel->UpdateUI();
  EXPECT_EQ(text.text, "$-1");
}

TEST_F(MoneyPanelTest, ADisabledPanelIgnoresEarningsAndALoadRestoresTheBalance) {
  panel->SetEnabled(false);
  EventManager::OnPassThrough.Invoke(5);
  EXPECT_FLOAT_EQ(panel->moneyValue, 0);
  PersistManager::Instance().data.balance = 7.5;
  // Called directly, so it restores the balance although the panel is still disabled.
  panel->OnLoadData();
  EXPECT_FLOAT_EQ(panel->moneyValue, 7.5f);
  EXPECT_EQ(text.text, "$7.5");
}

}  // namespace
