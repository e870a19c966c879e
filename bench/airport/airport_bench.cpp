// One engine tick of the real airport with every road, the helipad and every gate bought, and
// 1,000 or 10,000 planes spread over the loops (airport_scene.h): "jammed" plays the game as it is
// (queues form at the crossings), "moving" takes the crossings away so every plane moves.
#include <benchmark/benchmark.h>

#include "airport/airport_scene.h"

using namespace tarmac;
using tarmac::bench::AirportScene;

namespace {

void RunTick(benchmark::State& state, bool moving) {
  AirportScene airport(static_cast<int>(state.range(0)), moving);
  if (!airport.ok()) {
    state.SkipWithError("the airport scene does not load");
    return;
  }
  for (auto _ : state) airport.engine().Tick(AirportScene::kDt);
  state.counters["colliders"] = airport.engine().physics().ColliderCount();
  state.counters["pairs"] = airport.engine().physics().PairCount();
}

void BM_AirportTick(benchmark::State& state) { RunTick(state, false); }
void BM_AirportTickMoving(benchmark::State& state) { RunTick(state, true); }

// Ten seconds of play each: every run sees the airport in the same state, whatever its size.
BENCHMARK(BM_AirportTick)->Arg(1000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AirportTickMoving)->Arg(1000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
