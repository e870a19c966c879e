// Loading time against size: scenes of N empty root objects (N = 1e4, 1e5, 1e6; a 3 MB file
// at 1e6) checked as `tarmac validate` checks them (parsed, built in a private engine, rules
// run, everything torn down again), and loaded into an engine and unloaded as a game does.
// Both grow linearly in N: compare the time per object across N.
//
//   build/release/loading_bench --benchmark_filter=Validate
#include <benchmark/benchmark.h>

#include <string>

#include "platform/content/loader.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"

namespace {

using namespace tarmac;

std::string EmptyObjects(long n) {
  std::string text = "{\"objects\": [";
  text.reserve(static_cast<size_t>(n) * 3 + 16);
  for (long i = 0; i < n; ++i) text += i ? ",{}" : "{}";
  return text + "]}";
}

void ValidateEmptyObjects(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  const std::string text = EmptyObjects(state.range(0));
  ContentLoader loader("bench");
  for (auto _ : state) {
    ContentReport r = loader.ValidateText(text, "bench/scenes/empty.scene.json", ContentKind::Scene);
    if (!r.ok() || r.objects != state.range(0)) state.SkipWithError("the scene did not check out");
  }
  state.SetComplexityN(state.range(0));
  state.counters["ns/object"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void LoadAndUnloadEmptyObjects(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  const std::string text = EmptyObjects(state.range(0));
  Engine engine;
  ContentLoader loader("bench");
  for (auto _ : state) {
    Scene& scene = engine.CreateScene("empty");
    ContentReport r = loader.LoadSceneText(text, "bench/scenes/empty.scene.json", scene);
    if (!r.ok()) state.SkipWithError("the scene did not load");
    engine.UnloadScene(scene);
  }
  state.SetComplexityN(state.range(0));
  state.counters["ns/object"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// A refused scene: everything it built is torn down again.
void RefuseEmptyObjects(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  std::string text = EmptyObjects(state.range(0));
  text.insert(text.size() - 2, ",{\"nmae\": 1}");
  Engine engine;
  ContentLoader loader("bench");
  for (auto _ : state) {
    Scene& scene = engine.CreateScene("refused");
    ContentReport r = loader.LoadSceneText(text, "bench/scenes/refused.scene.json", scene);
    if (r.ok()) state.SkipWithError("the scene loaded");
    engine.UnloadScene(scene);
  }
  state.SetComplexityN(state.range(0));
  state.counters["ns/object"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

BENCHMARK(ValidateEmptyObjects)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LoadAndUnloadEmptyObjects)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(RefuseEmptyObjects)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
