/*
 * Drives the static channels of EventManager through a component that subscribes in OnEnable and
 * unsubscribes in OnDisable, so enabling, disabling or destroying it decides who hears an event.
 * Its handlers write their object's name and the arguments into a log owned by the fixture, and
 * comparing that log shows both who ran and in which order.
 */
#include <gtest/gtest.h>

#include "foundation/hub/event_manager.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

struct Subscriber : Component {
  TARMAC_COMPONENT(Subscriber)
  std::vector<std::string>* log = nullptr;
  void OnEnable() override {
    EventManager::OnPassThrough.Add(this, &Subscriber::CheckMoney);
    EventManager::OnMoneySpend.Add(this, &Subscriber::CheckMoneyy);
    EventManager::OnTutorialPanel.Add(this, &Subscriber::Panel);
  }
  void OnDisable() override {
    EventManager::OnPassThrough.Remove(this, &Subscriber::CheckMoney);
    EventManager::OnMoneySpend.Remove(this, &Subscriber::CheckMoneyy);
    EventManager::OnTutorialPanel.Remove(this, &Subscriber::Panel);
  }
  void CheckMoney(int v) { log->push_back(gameObject().name() + ":" + std::to_string(v)); }
  void CheckMoneyy() { log->push_back(gameObject().name() + ":spend"); }
  void Panel(int i, bool show) { log->push_back(gameObject().name() + ":panel" + std::to_string(i) + (show ? "+" : "-")); }
};

class EventManagerTest : public EngineTest {
 protected:
  std::vector<std::string> log;
  Subscriber& Add(const std::string& name) {
    auto& o = scene.CreateObject(name);
    // Creation steps wait until the batch closes on return, so log is set before any handler can
    // be subscribed; the handlers use it without a null check.
    Engine::CreationBatch batch(engine);
    auto& s = o.AddComponent<Subscriber>();
    s.log = &log;
    return s;
  }
};

TEST_F(EventManagerTest, TargetsRunInSubscriptionOrderAndReEnablingMovesToTheEnd) {
  auto& a = Add("a");
  Add("b");
  EventManager::OnPassThrough.Invoke(5);
  // Disabling takes a's handlers off the channels and enabling puts them back behind b's, hence
  // b:6 before a:6.
  a.SetEnabled(false);
  a.SetEnabled(true);
  EventManager::OnPassThrough.Invoke(6);
  EventManager::OnMoneySpend.Invoke();
  EventManager::OnTutorialPanel.Invoke(1, true);
  EXPECT_EQ(log, (std::vector<std::string>{"a:5", "b:5", "b:6", "a:6", "b:spend", "a:spend", "b:panel1+",
                                           "a:panel1+"}));
}

TEST_F(EventManagerTest, EnableDisableEnableLeavesExactlyOneRegistration) {
  auto& a = Add("a");
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  // A registration left over from the first enabling would log a:1 twice.
  EventManager::OnPassThrough.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
}

TEST_F(EventManagerTest, DisabledOrDestroyedSubscribersHearNothing) {
  auto& a = Add("a");
  auto& b = Add("b");
  a.SetEnabled(false);
  engine.DestroyNow(b.gameObject());
  EventManager::OnPassThrough.Invoke(1);
  EventManager::OnTutorialPanel.Invoke(0, false);  // nobody listening: no effect
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(EventManager::OnPassThrough.Count(), 0);
}

}  // namespace
