// The cost of one engine tick: scenes of N objects with an empty per-frame step, and 10k
// routines that wait and resume.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

using namespace tarmac;

namespace {

struct Idle : Component {
  TARMAC_COMPONENT(Idle)
  int frames = 0;
  void OnUpdate() override { ++frames; }
};

struct Waiter : Component {
  TARMAC_COMPONENT(Waiter)
};

void BM_TickEmptyUpdates(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.CreateScene("bench");
  for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o").AddComponent<Idle>();
  engine.Tick(1.0f / 60);
  for (auto _ : state) engine.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickEmptyUpdates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

Routine EveryFrameish(int& resumes) {
  for (;;) {
    ++resumes;
    co_await WaitSeconds(1.0f / 60);
  }
}

// Every routine waits one frame's worth of game time, so each tick resumes all of them.
void BM_Resume10kRoutines(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.CreateScene("bench");
  int resumes = 0;
  auto& w = scene.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < 10000; ++i) w.StartRoutine(EveryFrameish(resumes));
  engine.Tick(1.0f / 60);
  for (auto _ : state) engine.Tick(1.0f / 60);
  state.SetItemsProcessed(resumes);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
