// The tutorial manager's panels, the analytics start-up and the UI manager's do-nothing targets.
#include "airport/infrastructure/tutorial_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/hub/event_manager.h"
#include "platform/core/analytics.h"
#include "platform/core/component_registry.h"
#include "test_support.h"

namespace {

using tarmac::SceneObject;

class TutorialManagerTest : public tarmac::testing::EngineTest {
 protected:
  SceneObject& root = scene.CreateObject("Tutorial");
  TutorialManager* manager = nullptr;

  void SetUp() override {
    for (int i = 0; i < 3; ++i) root.CreateChild("Panel" + std::to_string(i)).SetActive(false);
    manager = &root.AddComponent<TutorialManager>();
  }
  std::vector<bool> Panels() const {
    std::vector<bool> out;
    for (int i = 0; i < root.ChildCount(); ++i) out.push_back(root.GetChild(i)->activeSelf());
    return out;
  }
};

TEST_F(TutorialManagerTest, RequestsShowAndHideTheirPanelAndNothingElse) {
  // request -> panels afterwards (requests run in this order)
  const std::vector<std::tuple<int, bool, std::vector<bool>>> steps{
      {1, true, {false, true, false}},   {1, true, {false, true, false}},  // shown twice: no change
      {0, false, {false, true, false}},                                     // hidden already
      {2, true, {false, true, true}},    {3, true, {false, true, true}},   // no panel 3
      {-1, true, {false, true, true}},   {1, false, {false, false, true}},
  };
  for (auto& [panel, show, expected] : steps) {
    EventManager::OnTutorialPanel.Invoke(panel, show);
    EXPECT_EQ(Panels(), expected) << "after (" << panel << ", " << show << ")";
  }
}

TEST_F(TutorialManagerTest, ARequestRaisedWhileDisabledIsLost) {
  manager->SetEnabled(false);
  EventManager::OnTutorialPanel.Invoke(0, true);
  EXPECT_EQ(Panels(), (std::vector<bool>{false, false, false}));
  manager->SetEnabled(true);
  EventManager::OnTutorialPanel.Invoke(2, true);
  EXPECT_EQ(Panels(), (std::vector<bool>{false, false, true}));
  // Enabled again: one registration, not two.
  EXPECT_EQ(EventManager::OnTutorialPanel.Count(), 1);
}

TEST(AnalyticManager, StartsTheLocalServiceOnCreationAndAgainOnEveryPermissionAnswer) {
  tarmac::Analytics::ResetForTests();
  tarmac::Engine engine;
  auto& m = engine.CreateScene("s").CreateObject("Analytics").AddComponent<AnalyticManager>();
  EXPECT_TRUE(tarmac::Analytics::IsInitialized());
  const tarmac::TypeInfo* type = tarmac::ComponentRegistry::Global().Find("AnalyticManager");
  ASSERT_NE(type, nullptr);
  for (const char* answer : {"OnTrackingNotDetermined", "OnTrackingRestricted", "OnTrackingDenied", "OnTrackingAuthorized"}) {
    const tarmac::OperationInfo* op = type->FindOperation(answer);
    ASSERT_NE(op, nullptr) << answer;
    op->invoke(m, {});
  }
  // Nothing but initialisation is ever recorded: no events, progressions or purchases.
  EXPECT_EQ(tarmac::Analytics::Recorded(), std::vector<std::string>(5, "Initialize"));
}

}  // namespace
