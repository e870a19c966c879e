// The real airport (assets/scenes/airport.scene.json) set up for benchmarks: every road, the
// helipad and every gate bought, and a number of planes of all nine levels spread evenly over the
// loops of the four roads (on the ground stretch, in the air and on their way back), ticked past
// their first frames. With `moving` the crossings are taken away, so that no plane ever waits and
// every plane moves every frame; without it the game plays as it is and queues form at the
// crossings as planes come. Saves go to memory. Shared by airport_bench.cpp and the view benchmark.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "airport/fleet/check_passability.h"
#include "airport/fleet/plane_spawners.h"
#include "airport/fleet/road.h"
#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "platform/save/memory_backend.h"
#include "platform/save/store.h"
#include "progress/persist_data.h"

namespace tarmac::bench {

// Along a road (its local z): carried back from 330 to -300, landing from -120, touching down near
// -66, taking off at 60; heights as the route points leave them.
inline constexpr float kLoopStart = -300, kLoopEnd = 330, kTouchDown = -66, kTakeOff = 60;
inline constexpr float kGround = 2, kClimbed = 27, kApproach = 30;

class AirportScene {
 public:
  static constexpr float kDt = 1.0f / 60;

  AirportScene(int planes, bool moving) {
    Log::SetConsoleEnabled(false);  // the game's info lines (planes passing, transported) by the thousand
    SaveStore::Shared().SetBackend(std::make_unique<MemorySaveBackend>());
    Game::Scripts::Managers::PersistData everything;
    everything.money = 1e9f;
    everything.addButtonCostIndex = 5;
    everything.sizeUpButtonIndex = 1000;
    everything.incomeButtonIndex = 190;
    everything.mergeButtonIndex = 25;
    everything.activeRoads = 4;   // three roads and the helipad
    everything.activeGates = 10;  // every gate
    SaveStore::Shared().Save("PersistData", everything, "PersistData",
                             Game::Scripts::Managers::PersistData::Layout());
    Random::InitState(1);
    content_ = content::Install(engine_, TARMAC_SOURCE_DIR "/assets");
    scene_ = engine_.LoadScene("airport");
    if (!scene_) return;
    for (int i = 0; i < 3; ++i) engine_.Tick(kDt);  // the saved progress loads, the roads open

    if (moving) {
      for (CheckPassability* c : engine_.FindObjectsOfType<CheckPassability>()) engine_.Destroy(*c);
      engine_.Tick(kDt);
    }
    PlaneSpawners* fleet = engine_.FindObjectOfType<PlaneSpawners>();
    std::vector<Road*> roads = engine_.FindObjectsOfType<Road>();
    const Ref<SceneObject>* templates[] = {&fleet->Level1Plane, &fleet->Level2Plane, &fleet->Level3Plane,
                                           &fleet->Level4Plane, &fleet->Level5Plane, &fleet->Level6Plane,
                                           &fleet->Level7Plane, &fleet->Level8Plane, &fleet->Level9Plane};
    const int perRoad = (planes + static_cast<int>(roads.size()) - 1) / static_cast<int>(roads.size());
    for (int i = 0; i < planes; ++i) {
      const Transform& road = roads[static_cast<size_t>(i) % roads.size()]->transform();
      const int k = i / static_cast<int>(roads.size());
      const float s = kLoopStart + (kLoopEnd - kLoopStart) * (static_cast<float>(k) + 0.5f) / static_cast<float>(perRoad);
      const float y = s < kTouchDown ? kApproach : (s < kTakeOff ? kGround : kClimbed);
      const SceneObject* original = templates[i % 9]->Get();
      engine_.Instantiate(*original, road.TransformPoint({0, y, s}), road.rotation());
    }
    // Past the first frames of the new planes and the first reports of their routes.
    for (int i = 0; i < 120; ++i) engine_.Tick(kDt);
  }
  ~AirportScene() {
    SaveStore::Shared().SetBackend(std::make_unique<MemorySaveBackend>());
    Log::SetConsoleEnabled(true);
  }

  bool ok() const { return scene_ != nullptr; }
  Engine& engine() { return engine_; }

 private:
  Engine engine_;
  std::shared_ptr<ContentLoader> content_;
  Scene* scene_ = nullptr;
};

}  // namespace tarmac::bench
