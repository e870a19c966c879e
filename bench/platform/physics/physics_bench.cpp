// One physics step (find every body/trigger overlap and turn it into enter / stay / exit
// reports) on a road scene: N kinematic boxes (4 x 2 x 6) driving at 30 units/s along 8
// straight parallel roads (400 long, 20 apart) through 200 static trigger boxes (6 x 6 x 3), at
// 60 steps per second. The same world is stepped with the grid broadphase and with the plain
// all-pairs test (every body against every trigger), so the two figures of one run compare.
// Moving the boxes between steps is not timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/collider.h"
#include "platform/engine/engine.h"
#include "platform/physics/world.h"
#include "platform/physics/rigid_body.h"

using namespace tarmac;

namespace {

constexpr int kRoads = 8;
constexpr float kRoadSpacing = 20;
constexpr float kRoadLength = 400;
constexpr int kTriggers = 200;
constexpr float kSpeed = 30;
constexpr float kDt = 1.0f / 60;

// Counts reports so the step's delivery is part of the measured work.
struct Counter : Component {
  TARMAC_COMPONENT(Counter)
  long long* reports = nullptr;
  void OnTriggerEnter(Collider&) override { ++*reports; }
  void OnTriggerStay(Collider&) override { ++*reports; }
  void OnTriggerExit(Collider&) override { ++*reports; }
};

struct RoadScene {
  Engine engine;
  std::vector<SceneObject*> cars;
  long long reports = 0;

  RoadScene(int cars_, BroadphaseMethod method) {
    engine.physics().SetBroadphaseMethod(method);
    Scene& scene = engine.CreateScene("roads");
    auto roadX = [](int r) { return (r - (kRoads - 1) * 0.5f) * kRoadSpacing; };
    for (int i = 0; i < kTriggers; ++i) {
      int road = i % kRoads;
      int k = i / kRoads;
      SceneObject& t = scene.CreateObject("trigger");
      t.transform().SetPosition({roadX(road), 0, -kRoadLength / 2 + (k + 0.5f) * kRoadLength / (kTriggers / kRoads)});
      auto& box = t.AddComponent<BoxCollider>();
      box.size = {6, 6, 3};
      box.isTrigger = true;
      t.AddComponent<Counter>().reports = &reports;
    }
    int perRoad = cars_ / kRoads;
    for (int i = 0; i < cars_; ++i) {
      int road = i % kRoads;
      int k = i / kRoads;
      SceneObject& c = scene.CreateObject("car");
      c.transform().SetPosition({roadX(road), 0, -kRoadLength / 2 + k * kRoadLength / perRoad});
      c.AddComponent<BoxCollider>().size = {4, 2, 6};
      c.AddComponent<RigidBody>().isKinematic = true;
      c.AddComponent<Counter>().reports = &reports;
      cars.push_back(&c);
    }
    // Settle: the first steps create every pair.
    for (int i = 0; i < 3; ++i) Drive();
  }
  void Move() {
    for (SceneObject* c : cars) {
      Vector3 p = c->transform().localPosition();
      p.z += kSpeed * kDt;
      if (p.z > kRoadLength / 2) p.z -= kRoadLength;
      c->transform().SetLocalPosition(p);
    }
  }
  void Drive() {
    Move();
    engine.physics().Step(kDt);
  }
};

void RunStep(benchmark::State& state, BroadphaseMethod method) {
  RoadScene s(static_cast<int>(state.range(0)), method);
  long long before = s.reports;
  for (auto _ : state) {
    state.PauseTiming();
    s.Move();
    state.ResumeTiming();
    s.engine.physics().Step(kDt);
  }
  state.counters["pairs"] = s.engine.physics().PairCount();
  state.counters["reports/step"] =
      benchmark::Counter(static_cast<double>(s.reports - before) / static_cast<double>(state.iterations()));
}

void BM_PhysicsStepGrid(benchmark::State& state) { RunStep(state, BroadphaseMethod::Grid); }
void BM_PhysicsStepAllPairs(benchmark::State& state) { RunStep(state, BroadphaseMethod::AllPairs); }

BENCHMARK(BM_PhysicsStepGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepAllPairs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
