// The tween step's cost in the wasm build, under node: the workloads of tween_bench.cpp
// without Google Benchmark. Prints the median time of one tick in microseconds; with --json,
// only the three figures of the benchmark summary (100k tweens) as one JSON object, each the
// median of five rounds that take turns.
//   node build/wasm/bench/wasm/tween_bench_wasm.js [--json]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/tween/tween_workload.h"

using namespace tarmac::bench;

namespace {

double Median(std::vector<double> xs) {
  std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
  return xs[xs.size() / 2];
}

double MedianMicros(TweenLoad load, int count, int ticks) {
  TweenWorkload work(load, count);
  for (int i = 0; i < 120; ++i) work.Tick();
  std::vector<double> us;
  us.reserve(ticks);
  for (int i = 0; i < ticks; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    work.Tick();
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  return Median(std::move(us));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--json") == 0) {
    // Rounds of the three workloads one after another, each figure the median of its rounds: a
    // burst of other work on a shared machine then spoils one round of one workload, not the
    // figure (and the first round also takes the code's first, slower compilation).
    constexpr int kRounds = 5, kTicks = 100;
    std::vector<double> reference, oneOwner, owners;
    for (int r = 0; r < kRounds; ++r) {
      reference.push_back(MedianMicros(TweenLoad::PlainFloats, 100000, kTicks));
      oneOwner.push_back(MedianMicros(TweenLoad::FloatPacked, 100000, kTicks));
      owners.push_back(MedianMicros(TweenLoad::FloatField, 100000, kTicks));
    }
    std::printf("{\"reference_us\": %.1f, \"one_owner_us\": %.1f, \"owners_us\": %.1f}\n", Median(reference),
                Median(oneOwner), Median(owners));
    return 0;
  }
  std::printf("%-28s %8s %14s\n", "tweens", "count", "median us/tick");
  for (int l = 0; l < kTweenLoadCount; ++l) {
    TweenLoad load = static_cast<TweenLoad>(l);
    for (int count : {10000, 100000}) {
      double us = MedianMicros(load, count, count > 10000 ? 300 : 1000);
      std::printf("%-28s %8d %14.1f\n", TweenLoadName(load), count, us);
    }
  }
  return 0;
}
