// One run of the airport game for tests: a fresh engine loading a fixture scene of
// tests/fixtures/airport through the content loader, driven with fixed 60 Hz ticks, over the
// test's in-memory save disk. A second AirportRun on the same disk (after MemorySaves::Restart)
// is a restart of the game.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "airport/fleet/plane.h"
#include "airport/fleet/plane_spawners.h"
#include "foundation/hub/event_manager.h"
#include "platform/ui/button.h"
#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"
#include "test_support.h"

namespace airport_testing {

constexpr float kDt = 1.0f / 60.0f;
inline const tarmac::Vector3 kMP0{0, 0, 100};  // merge point 0 of the fleet fixtures

// Records what the airport's hub events carry while it is enabled.
struct HubLog : tarmac::Component {
  TARMAC_COMPONENT(HubLog)
  std::vector<std::pair<int, bool>> panels;
  std::vector<int> payments;
  int spends = 0;
  void Panel(int panel, bool show) { panels.emplace_back(panel, show); }
  void Paid(int value) { payments.push_back(value); }
  void Spent() { ++spends; }
  void OnEnable() override {
    EventManager::OnTutorialPanel.Add(this, &HubLog::Panel);
    EventManager::OnPassThrough.Add(this, &HubLog::Paid);
    EventManager::OnMoneySpend.Add(this, &HubLog::Spent);
  }
  void OnDisable() override {
    EventManager::OnTutorialPanel.Remove(this, &HubLog::Panel);
    EventManager::OnPassThrough.Remove(this, &HubLog::Paid);
    EventManager::OnMoneySpend.Remove(this, &HubLog::Spent);
  }
  int Count(int panel, bool show) const {
    int n = 0;
    for (auto& p : panels) n += p == std::pair<int, bool>(panel, show) ? 1 : 0;
    return n;
  }
};

struct AirportRun {
  tarmac::Engine engine;
  std::shared_ptr<tarmac::ContentLoader> content =
      tarmac::content::Install(engine, TARMAC_TESTS_DIR "/fixtures/airport/assets");
  tarmac::Scene* scene;

  explicit AirportRun(std::string_view sceneName) : scene(engine.LoadScene(sceneName)) {}

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kDt);
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  tarmac::SceneObject& Object(std::string_view path) const {
    tarmac::SceneObject* o = scene->Find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) const {
    T* c = Object(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << "no component on " << path;
    return *c;
  }

  PlaneSpawners& fleet() const { return Get<PlaneSpawners>("Spawners"); }
  MoneyPanel& money() const { return Get<MoneyPanel>("MoneyPanel"); }
  tarmac::Button& addButton() const { return Get<tarmac::Button>("UI/Buttons/AddPlane"); }
  tarmac::Button& mergeButton() const { return Get<tarmac::Button>("UI/Buttons/Merge"); }
  const std::string& addLabel() const { return Get<tarmac::Text>("UI/Buttons/AddPlane/Label").text; }
  const std::string& mergeLabel() const { return Get<tarmac::Text>("UI/Buttons/Merge/Label").text; }
  size_t Planes(int level) const { return fleet().PlanesOfLevel(level).size(); }
  // Planes of `level` standing at `x` (the spawners and merge points of the fixtures differ in x or z).
  int PlanesAt(int level, tarmac::Vector3 where) const {
    int n = 0;
    for (auto& p : fleet().PlanesOfLevel(level))
      n += p && tarmac::ApproxEqual(p->transform().position(), where, 1e-3f) ? 1 : 0;
    return n;
  }
  HubLog& Listen() { return scene->CreateObject("HubLog").AddComponent<HubLog>(); }
};

inline Game::Scripts::Managers::PersistManager& Progress() {
  return Game::Scripts::Managers::PersistManager::Instance();
}

// The record as the save store holds it now (what a restart would load).
inline Game::Scripts::Managers::PersistData Saved() {
  using Game::Scripts::Managers::PersistData;
  return tarmac::SaveStore::Shared().Load("PersistData", "PersistData", PersistData{}, PersistData::Layout());
}

// Stores `record` as the saved progress, as an earlier run of the game would have left it.
inline void Store(const Game::Scripts::Managers::PersistData& record) {
  using Game::Scripts::Managers::PersistData;
  tarmac::SaveStore::Shared().Save("PersistData", record, "PersistData", PersistData::Layout());
}

}  // namespace airport_testing
