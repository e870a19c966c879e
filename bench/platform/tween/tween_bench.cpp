// The cost of one tween step with 10k and 100k active tweens (respawned as they complete):
// floats written directly, through member functions and through std::function, and world
// positions. The wasm build runs the same workloads: wasm/tween_bench_wasm.cpp.
#include <benchmark/benchmark.h>

#include "platform/tween/tween_workload.h"

using namespace tarmac;
using namespace tarmac::bench;

namespace {

void BM_TweenStep(benchmark::State& state) {
  auto load = static_cast<TweenLoad>(state.range(0));
  int count = static_cast<int>(state.range(1));
  TweenWorkload work(load, count);
  for (int i = 0; i < 120; ++i) work.Tick();  // past the first completions
  for (auto _ : state) work.Tick();
  state.SetItemsProcessed(state.iterations() * count);
  state.SetLabel(TweenLoadName(load));
}

BENCHMARK(BM_TweenStep)
    ->ArgNames({"load", "tweens"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, kTweenLoadCount - 1, 1), {10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
