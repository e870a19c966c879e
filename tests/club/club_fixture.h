// The club test fixture: a fresh engine with the content of tests/fixtures/club/assets (the
// small club: three levels and stages, three cabinets, the four buttons), an in-memory save
// store, a seeded random generator, and shortcuts to the club's components.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "club/cabinets/cabinet_controller.h"
#include "club/characters/customer_controller.h"
#include "club/managers/game_manager.h"
#include "club/ui/adder.h"
#include "club/ui/incomer.h"
#include "club/ui/merger.h"
#include "club/ui/size_upper.h"
#include "club/zones/zone_controller.h"
#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "platform/save/memory_backend.h"
#include "platform/save/store.h"
#include "progress/persist_manager.h"
#include "test_support.h"

namespace club_test {

using namespace Game::Scripts;
using Characters::Customer;
using Characters::CustomerController;
using Characters::State;
using Managers::GameManager;
using Managers::PersistData;
using Managers::PersistManager;

class ClubTest : public ::testing::Test {
 protected:
  ClubTest() {
    tarmac::SaveStore::Shared().SetBackend(std::make_unique<tarmac::MemorySaveBackend>(disk));
    tarmac::Random::InitState(7);
  }
  ~ClubTest() override {
    tarmac::SaveStore::Shared().SetBackend(std::make_unique<tarmac::MemorySaveBackend>());
  }

  // Loads a scene of the fixture (or of `assetsRoot`); fails the test on content problems.
  tarmac::Scene& Load(const std::string& name = "club_small",
                      const std::string& assetsRoot = TARMAC_TESTS_DIR "/fixtures/club/assets") {
    content = tarmac::content::Install(engine, assetsRoot);
    scene = engine.LoadScene(name);
    if (!scene) {
      for (auto& p : content->lastProblems()) ADD_FAILURE() << p.ToString();
      throw std::runtime_error("the club fixture did not load");
    }
    return *scene;
  }
  // Loads and runs the first frame (saved progress loads, the first stage opens).
  tarmac::Scene& Start(const std::string& name = "club_small") {
    Load(name);
    Run(1);
    return *scene;
  }

  // Stores a progress record as if a previous run (or the airport game) had saved it.
  // (The small club keeps its record in "PersistData"; the shipped club in "ClubData".)
  static void Store(const PersistData& record, const std::string& file = "PersistData") {
    tarmac::SaveStore::Shared().Save("PersistData", record, file, PersistData::Layout());
  }
  static PersistData Stored(const std::string& file = "PersistData") {
    return tarmac::SaveStore::Shared().Load("PersistData", file, PersistData{}, PersistData::Layout());
  }

  void Run(int frames, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) engine.Tick(dt);
  }
  void RunSeconds(float seconds, float dt = 0.25f) { Run(static_cast<int>(seconds / dt + 0.5f), dt); }

  template <class T>
  T& Find() {
    T* t = engine.FindObjectOfType<T>();
    if (!t) throw std::runtime_error("the fixture has no " + std::string(T::StaticTypeName()));
    return *t;
  }
  PersistManager& persist() { return PersistManager::Instance(); }
  UI::Adder& adder() { return Find<UI::Adder>(); }
  UI::Merger& merger() { return Find<UI::Merger>(); }
  UI::Incomer& incomer() { return Find<UI::Incomer>(); }
  UI::SizeUpper& sizer() { return Find<UI::SizeUpper>(); }
  CustomerController& customers() { return Find<CustomerController>(); }
  Zones::ZoneController& zones() { return Find<Zones::ZoneController>(); }
  Zones::Stage& stage(int k) { return *zones().stages.at(static_cast<size_t>(k)).Get(); }
  Cabinets::CabinetController& cabinets() { return Find<Cabinets::CabinetController>(); }

  static std::string Label(const UI::ButtonBase& b) { return b.costText ? b.costText.Get()->text : "<none>"; }
  static bool Gray(const UI::ButtonBase& b) { return b.grayImage.Get()->activeSelf(); }
  static bool Click(UI::ButtonBase& b) { return b.CurrentButton()->Click(); }

  // A customer of `level` on the first free zone of `stageIndex`, made the way the game makes
  // them (from the level's template, under initializeParent), appended to the live list.
  Customer& Place(State level, int stageIndex = 0) {
    Zones::Stage& s = stage(stageIndex);
    for (auto& z : s.zones) {
      Zones::Zone* zone = z.Get();
      if (zone->IsAvailable) continue;
      auto& prefab = *customers().customerPrefabs.at(static_cast<size_t>(level)).Get();
      tarmac::SceneObject& made = engine.Instantiate(prefab, zone->transform().position(), tarmac::Quaternion::Identity(),
                                                     zones().initializeParent.Get());
      Customer& c = *made.GetComponent<Customer>();
      c.currentZone = zone;
      zone->IsAvailable = true;
      customers().customers.emplace_back(&c);
      return c;
    }
    throw std::runtime_error("no free zone on that stage");
  }
  // Live customers per level, level 1 first.
  std::vector<int> Counts() {
    std::vector<int> n(3, 0);
    for (auto& ref : customers().customers)
      if (Customer* c = ref.Get()) n.at(static_cast<size_t>(c->state))++;
    return n;
  }
  int TakenZones() {
    int n = 0;
    for (auto& s : zones().stages)
      for (auto& z : s.Get()->zones) n += z.Get()->IsAvailable;
    return n;
  }

  std::shared_ptr<tarmac::MemorySaveDisk> disk = std::make_shared<tarmac::MemorySaveDisk>();
  tarmac::Engine engine;
  std::shared_ptr<tarmac::ContentLoader> content;
  tarmac::Scene* scene = nullptr;
};

}  // namespace club_test
