// Exporting the view of the real airport with 300 and 1,000 planes (bench/airport/airport_scene.h),
// after a tick, as the front ends do every frame: the binary form the browser reads and the JSON
// text of docs/view.md, in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "airport/airport_scene.h"
#include "platform/view/binary_view.h"
#include "platform/view/view.h"

using namespace tarmac;
using tarmac::bench::AirportScene;

namespace {

void BM_ViewExportJson(benchmark::State& state) {
  AirportScene airport(static_cast<int>(state.range(0)), false);
  if (!airport.ok()) {
    state.SkipWithError("the airport scene does not load");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = ExportViewJson(airport.engine());
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewExportJson)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A writer that lives as the web core's does: strings sent once, then only referred to.
void BM_ViewExportBinary(benchmark::State& state) {
  AirportScene airport(static_cast<int>(state.range(0)), false);
  if (!airport.ok()) {
    state.SkipWithError("the airport scene does not load");
    return;
  }
  BinaryViewWriter writer;
  writer.Write(airport.engine());
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto buffer = writer.Write(airport.engine());
    bytes = buffer.size();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewExportBinary)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
