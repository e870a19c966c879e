// The tutorial manager's panels, the analytics start-up and the UI manager's do-nothing targets.
#include "airport/infrastructure/tutorial_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/hub/event_manager.h"
#include "platform/core/analytics.h"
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
  using tarmac::Analytics;
  using tarmac::TrackingAnswer;
  const auto initialized = [] { return static_cast<int>(Analytics::Recorded().size()); };
  Analytics::ResetForTests();
  tarmac::Engine engine;
  SceneObject& o = engine.CreateScene("s").CreateObject("Analytics");
  auto& m = o.AddComponent<AnalyticManager>();
  EXPECT_TRUE(Analytics::IsInitialized());
  EXPECT_EQ(initialized(), 1);

  // Each answer of the platform reaches the manager through the service.
  for (TrackingAnswer a : {TrackingAnswer::NotDetermined, TrackingAnswer::Restricted, TrackingAnswer::Denied,
                           TrackingAnswer::Authorized})
    Analytics::AnswerTrackingPermission(a);
  EXPECT_EQ(initialized(), 5);

  // It listens while enabled, once however often it is enabled.
  m.SetEnabled(false);
  Analytics::AnswerTrackingPermission(TrackingAnswer::Denied);
  EXPECT_EQ(initialized(), 5);
  m.SetEnabled(true);
  o.SetActive(false);
  o.SetActive(true);
  Analytics::AnswerTrackingPermission(TrackingAnswer::Authorized);
  EXPECT_EQ(initialized(), 6);

  // Destroyed, it is gone from the service.
  engine.DestroyNow(o);
  EXPECT_EQ(Analytics::TrackingListenerCount(), 0);
  Analytics::AnswerTrackingPermission(TrackingAnswer::Restricted);
  EXPECT_EQ(initialized(), 6);
  // Nothing but initialisation is ever recorded: no events, progressions or purchases.
  EXPECT_EQ(Analytics::Recorded(), std::vector<std::string>(6, "Initialize"));
}

}  // namespace
