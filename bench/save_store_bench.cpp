// One "set a field and save the whole record" (the game's sixteen-field progress record), three
// ways, in the same run and the same folder: the save store (one positioned write into a slot,
// syncs left to its flusher), write-temp-fsync-rename, and a naive rewrite (open with truncate,
// write, close). Ends with the ratios. Files go to $TARMAC_BENCH_DIR, else a folder beside this
// executable (not /tmp, which may be a RAM disk where fsync costs nothing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/save_backend_native.h"
#include "platform/save_layout.h"
#include "platform/save_store.h"

using namespace tarmac;

namespace {

// Two floats and fourteen 32-bit integers make the sixteen fields. A field added here also needs
// its own Field call in Layout, as the record is described by that list.
struct Progress {
  float money = 0, addButtonCostIndex = 6;
  std::int32_t sizeUpButtonIndex = 300, incomeButtonIndex = 50, mergeButtonIndex = 20, activeRoads = 1,
               activeGates = 4;
  std::int32_t lvl1planes = 3, lvl2planes = 2, lvl3planes = 1, lvl4planes = 0, lvl5planes = 0, lvl6planes = 0,
               lvl7planes = 0, lvl8planes = 0, lvl9planes = 0;
};

// The layout is a function-local static, built on the first call and shared by all four
// benchmarks, so its construction is not repeated for each save.
const SaveLayout<Progress>& Layout() {
  static const SaveLayout<Progress> layout = SaveLayout<Progress>()
                                                 .Field("money", &Progress::money)
                                                 .Field("addButtonCostIndex", &Progress::addButtonCostIndex)
                                                 .Field("sizeUpButtonIndex", &Progress::sizeUpButtonIndex)
                                                 .Field("incomeButtonIndex", &Progress::incomeButtonIndex)
                                                 .Field("mergeButtonIndex", &Progress::mergeButtonIndex)
                                                 .Field("activeRoads", &Progress::activeRoads)
                                                 .Field("activeGates", &Progress::activeGates)
                                                 .Field("lvl1planes", &Progress::lvl1planes)
                                                 .Field("lvl2planes", &Progress::lvl2planes)
                                                 .Field("lvl3planes", &Progress::lvl3planes)
                                                 .Field("lvl4planes", &Progress::lvl4planes)
                                                 .Field("lvl5planes", &Progress::lvl5planes)
                                                 .Field("lvl6planes", &Progress::lvl6planes)
                                                 .Field("lvl7planes", &Progress::lvl7planes)
                                                 .Field("lvl8planes", &Progress::lvl8planes)
                                                 .Field("lvl9planes", &Progress::lvl9planes);
  return layout;
}

const std::string& BenchDir() {
  // The lambda runs once per process: the first caller clears what an earlier run left and creates
  // the folder, and later callers get the same path with the files still in it.
  static const std::string dir = [] {
    std::string base;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TARMAC_BENCH_DIR"); env && *env) {
      base = env;
    } else {
      std::error_code ec;
      // The error_code overload reports failure as an empty path instead of throwing. An
      // executable at /opt/b/bench gives /opt/b; a failed read leaves base empty and falls back to
      // the current directory.
      base = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
      if (base.empty()) base = ".";
    }
    // The fixed subfolder limits both remove_all calls to the benchmark's own files, so a folder
    // named in TARMAC_BENCH_DIR keeps its other contents.
    std::string d = base + "/save_store_bench.tmp";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void WriteAllOrSkip(benchmark::State& state, int fd, const std::string& bytes) {
  // The size is cast to the signed type so that a result of -1 compares as unequal, just as a
  // short write does. The run is then marked as failed, and RatioReporter leaves it out.
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write failed");
}

// The store as the game uses it: background flusher on, default interval.
void BM_SaveStore(benchmark::State& state) {
  SaveStore store(std::make_unique<NativeSaveBackend>(BenchDir()));
  Progress p;
  store.Save("PersistData", p, "PersistData", Layout());  // creates the file
  for (auto _ : state) {
    p.money += 1;
    if (!store.Save("PersistData", p, "PersistData", Layout())) state.SkipWithError("save failed");
  }
  // Runs after the timed loop has ended, so this flush is not part of the time per save.
  store.Flush();
}
// main looks the result up by this exact name. Adding an Arg would change it to a form like
// BM_SaveStore/300, and the ratios would no longer be printed.
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMicrosecond);

// The same through a SaveRecord built from the struct each time (the generic path).
void BM_SaveStoreThroughARecord(benchmark::State& state) {
  SaveStore store(std::make_unique<NativeSaveBackend>(BenchDir()));
  Progress p;
  store.Save("PersistData", Layout().ToRecord(p), "Record");
  for (auto _ : state) {
    p.money += 1;
    // ToRecord stays inside the loop on purpose: building the record is the cost that sets this
    // figure apart from BM_SaveStore.
    if (!store.Save("PersistData", Layout().ToRecord(p), "Record")) state.SkipWithError("save failed");
  }
  store.Flush();
}
BENCHMARK(BM_SaveStoreThroughARecord)->Unit(benchmark::kMicrosecond);

void BM_WriteTempFsyncRename(benchmark::State& state) {
  // The temporary file sits in the same folder as its target because rename cannot move a file
  // across file systems.
  const std::string path = BenchDir() + "/Renamed", temp = path + ".tmp";
  Progress p;
  std::string bytes;
  for (auto _ : state) {
    p.money += 1;
    bytes.clear();
    Layout().EncodeTo(p, bytes);
    // The rename at the end of each pass takes the temporary name away, so the next pass creates a
    // new file here. The fsync comes before the rename so that the final name does not point at
    // data still waiting to be written.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WriteAllOrSkip(state, fd, bytes);
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
  }
}
BENCHMARK(BM_WriteTempFsyncRename)->Unit(benchmark::kMicrosecond);

// The baseline: encoding, open, write and close on one file, with no sync and no second name, so
// its figure shows what the other file-based way adds.
void BM_NaiveRewrite(benchmark::State& state) {
  const std::string path = BenchDir() + "/Naive";
  Progress p;
  std::string bytes;
  for (auto _ : state) {
    p.money += 1;
    bytes.clear();
    Layout().EncodeTo(p, bytes);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WriteAllOrSkip(state, fd, bytes);
    ::close(fd);
  }
}
BENCHMARK(BM_NaiveRewrite)->Unit(benchmark::kMicrosecond);

// Prints the table as usual and keeps each benchmark's time per save for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0 && !run.error_occurred) {
        // Accumulated time is in seconds whatever unit the table shows: 0.5 s over 100,000
        // iterations is stored as 0.000005. A name reported again overwrites its earlier value.
        seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    // The base class prints the table, so without this call the override would silence it.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Gives 0 for a benchmark that was filtered out or failed, which the conditions below take as
  // "leave this line out".
  auto find = [&](const char* name) {
    auto it = reporter.seconds.find(name);
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  const double store = find("BM_SaveStore");
  // Every ratio divides by this figure, so without a BM_SaveStore result nothing is printed.
  if (store > 0) {
    std::printf("\none save: save store %.2f us", store * 1e6);
    if (double r = find("BM_SaveStoreThroughARecord")) std::printf(", through a SaveRecord %.2f us", r * 1e6);
    std::printf("\n");
    if (double r = find("BM_WriteTempFsyncRename")) {
      // With r at 0.004 s and store at 0.000002 s this prints 4000.0 us and 2000x.
      std::printf("write-temp-fsync-rename: %.1f us, %.0fx the save store\n", r * 1e6, r / store);
    }
    if (double r = find("BM_NaiveRewrite")) std::printf("naive rewrite: %.2f us, %.1fx the save store\n", r * 1e6, r / store);
  }
  // The stores are locals of the benchmark functions and are gone by now, so none still uses the
  // folder.
  std::filesystem::remove_all(BenchDir());
  benchmark::Shutdown();
  return 0;
}
