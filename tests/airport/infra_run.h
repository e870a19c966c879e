// One run of an airport scene for the infrastructure tests: a fresh engine loading a scene
// through the content loader (the small fixtures of tests/fixtures/airport/infrastructure, or
// the game's own assets), driven with fixed 60 Hz ticks over the test's in-memory save disk.
// A second run on the same disk after MemorySaves::Restart is a restart of the game.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/hub/event_manager.h"
#include "platform/ui/button.h"
#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/save/store.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"
#include "airport_run.h"
#include "test_support.h"

namespace infra_testing {

using Game::Scripts::Managers::PersistData;
using Game::Scripts::Managers::PersistManager;

using airport_testing::kDt;
using airport_testing::Saved;
using airport_testing::Store;
inline const std::string kFixtures = TARMAC_TESTS_DIR "/fixtures/airport/infrastructure";
inline const std::string kGameAssets = TARMAC_SOURCE_DIR "/assets";

struct SceneRun {
  tarmac::Engine engine;
  std::shared_ptr<tarmac::ContentLoader> content;
  tarmac::Scene* scene = nullptr;

  SceneRun(const std::string& assets, std::string_view sceneName) : content(tarmac::content::Install(engine, assets)) {
    scene = engine.LoadScene(sceneName);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kDt);
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  tarmac::SceneObject& Object(std::string_view path) const {
    tarmac::SceneObject* o = scene->Find(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) const {
    T* c = Object(path).GetComponent<T>();
    if (!c) ADD_FAILURE() << "no component on " << path;
    return *c;
  }
  bool Active(std::string_view path) const { return Object(path).activeInHierarchy(); }
  const std::string& Label(std::string_view path) const { return Get<tarmac::Text>(path).text; }
};

// Collects the hub's raises while alive (airport_run.h's HubLog is a component of a scene).
struct HubRaises : tarmac::Object {
  std::vector<int> roads;
  std::vector<std::pair<int, bool>> tutorial;
  std::vector<int> paid;
  std::vector<float> balanceAtSpend;  // the balance each OnMoneySpend listener saw
  tarmac::Ref<MoneyPanel> money;

  HubRaises() {
    EventManager::OnRoadLevelUpgrade.Add(this, "log", [this](int v) { roads.push_back(v); });
    EventManager::OnTutorialPanel.Add(this, "log", [this](int i, bool show) { tutorial.emplace_back(i, show); });
    EventManager::OnPassThrough.Add(this, "log", [this](int v) { paid.push_back(v); });
    EventManager::OnMoneySpend.Add(this, "log", [this] {
      if (MoneyPanel* m = money.Get()) balanceAtSpend.push_back(m->moneyValue);
    });
  }
  ~HubRaises() override {
    EventManager::OnRoadLevelUpgrade.Remove(this, "log");
    EventManager::OnTutorialPanel.Remove(this, "log");
    EventManager::OnPassThrough.Remove(this, "log");
    EventManager::OnMoneySpend.Remove(this, "log");
  }
};

}  // namespace infra_testing
