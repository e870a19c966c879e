// One "set a field and save the whole record" (the game's progress record), four
// ways, in the same run and the same folder: the save store (one positioned write into a slot,
// syncs left to its flusher), a plain two-slot reference (the same bytes encoded by hand into a
// fixed buffer, one CRC, one positioned write into the older of two slots, synced in the
// background on the same schedule: the least a crash-safe in-place save can do),
// write-temp-fsync-rename, and a naive rewrite (open with truncate, write, close). Ends with the
// ratios. Files go to $TARMAC_BENCH_DIR, else a folder beside this
// executable (not /tmp, which may be a RAM disk where fsync costs nothing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/save/file_format.h"
#include "platform/save/native_backend.h"
#include "platform/save/layout.h"
#include "platform/save/store.h"
#include "progress/persist_data.h"

using namespace tarmac;

namespace {

// The game's own record and layout, with the values of a player a few minutes in.
using Game::Scripts::Managers::PersistData;
PersistData Progress() {
  PersistData p;
  p.addButtonCostIndex = 6;
  p.sizeUpButtonIndex = 300;
  p.incomeButtonIndex = 50;
  p.mergeButtonIndex = 20;
  p.activeRoads = 1;
  p.activeGates = 4;
  p.lvl1planes = 3;
  p.lvl2planes = 2;
  p.lvl3planes = 1;
  return p;
}
const SaveLayout<PersistData>& Layout() { return PersistData::Layout(); }

const std::string& BenchDir() {
  static const std::string dir = [] {
    std::string base;
    if (const char* env = std::getenv("TARMAC_BENCH_DIR"); env && *env) {
      base = env;
    } else {
      std::error_code ec;
      base = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
      if (base.empty()) base = ".";
    }
    std::string d = base + "/save_store_bench.tmp";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void WriteAllOrSkip(benchmark::State& state, int fd, const std::string& bytes) {
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write failed");
}

// The store as the game uses it: background flusher on, default interval.
void BM_SaveStore(benchmark::State& state) {
  SaveStore store(std::make_unique<NativeSaveBackend>(BenchDir()));
  PersistData p = Progress();
  store.Save("PersistData", p, "PersistData", Layout());  // creates the file
  for (auto _ : state) {
    p.money += 1;
    if (!store.Save("PersistData", p, "PersistData", Layout())) state.SkipWithError("save failed");
  }
  store.Flush();
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMicrosecond);

// The same through a SaveRecord built from the struct each time (the generic path).
void BM_SaveStoreThroughARecord(benchmark::State& state) {
  SaveStore store(std::make_unique<NativeSaveBackend>(BenchDir()));
  PersistData p = Progress();
  store.Save("PersistData", Layout().ToRecord(p), "Record");
  for (auto _ : state) {
    p.money += 1;
    if (!store.Save("PersistData", Layout().ToRecord(p), "Record")) state.SkipWithError("save failed");
  }
  store.Flush();
}
BENCHMARK(BM_SaveStoreThroughARecord)->Unit(benchmark::kMicrosecond);

// The reference: the record's fields written by hand in the store's record encoding (type, name
// and value, little-endian, as record.h lays them out) into a slot image of a fixed buffer, a CRC
// over it, and one pwrite into the older of two 4 KiB slots; a thread of its own syncs the file
// at most once per flush interval while it is written, as the store's flusher does (a file that
// is never synced is not crash-safe, and its pages never turn clean again). It checks that it
// writes the bytes the game's layout writes.
class TwoSlotReference {
 public:
  explicit TwoSlotReference(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ >= 0) syncer_ = std::thread([this] { SyncWhileWritten(); });
  }
  ~TwoSlotReference() {
    if (syncer_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      wake_.notify_one();
      syncer_.join();
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  // The record's bytes, as Save encodes them (to check them against the game's layout).
  std::string_view Encoded(const PersistData& p) {
    Encode(p);
    return std::string_view(buf_ + kHeader, n_ - kHeader);
  }

  bool Save(const PersistData& p) {
    Encode(p);
    const std::uint64_t sequence = ++sequence_;
    const std::uint32_t length = static_cast<std::uint32_t>(n_ - kHeader);
    std::memcpy(buf_, "TARMACSV", 8);
    std::memcpy(buf_ + 16, &sequence, 8);
    std::memcpy(buf_ + 24, &length, 4);
    const std::uint32_t crc = SaveCrc32(std::string_view(buf_ + kHeader, length), SaveCrc32(std::string_view(buf_, 28)));
    std::memcpy(buf_ + 28, &crc, 4);
    const off_t at = static_cast<off_t>((sequence & 1) * 4096);
    const bool ok = ::pwrite(fd_, buf_, n_, at) == static_cast<ssize_t>(n_);
    if (!dirty_.exchange(true)) wake_.notify_one();
    return ok;
  }

 private:
  // As the flusher: the first write is synced at once, later ones at most once per interval.
  void SyncWhileWritten() {
    const auto interval = SaveStoreOptions{}.flushInterval;
    auto next = std::chrono::steady_clock::time_point::min();
    std::unique_lock lock(mutex_);
    while (!stop_) {
      const auto now = std::chrono::steady_clock::now();
      if (dirty_.load() && now >= next) {
        dirty_.store(false);
        next = now + interval;
        lock.unlock();
        ::fdatasync(fd_);
        lock.lock();
        continue;
      }
      wake_.wait_until(lock, dirty_.load() ? next : now + interval);
    }
  }

  static constexpr std::size_t kHeader = 32;
  void Encode(const PersistData& p) {
    n_ = kHeader;
    count_ = 0;
    Put32(0);  // field count, set below
    Field("money", 4, p.money);
    Field("addButtonCostIndex", 4, p.addButtonCostIndex);
    Field("sizeUpButtonIndex", 2, p.sizeUpButtonIndex);
    Field("incomeButtonIndex", 2, p.incomeButtonIndex);
    Field("mergeButtonIndex", 2, p.mergeButtonIndex);
    Field("activeRoads", 2, p.activeRoads);
    Field("activeGates", 2, p.activeGates);
    Field("lvl1planes", 2, p.lvl1planes);
    Field("lvl2planes", 2, p.lvl2planes);
    Field("lvl3planes", 2, p.lvl3planes);
    Field("lvl4planes", 2, p.lvl4planes);
    Field("lvl5planes", 2, p.lvl5planes);
    Field("lvl6planes", 2, p.lvl6planes);
    Field("lvl7planes", 2, p.lvl7planes);
    Field("lvl8planes", 2, p.lvl8planes);
    Field("lvl9planes", 2, p.lvl9planes);
    Field("balance", 5, p.balance);
    Text("customersPlaced", p.customersPlaced);
    Field("startPlanesGiven", 2, p.startPlanesGiven);
    Field("lastSaveTime", 5, p.lastSaveTime);
    Field("recentEarningsPerMinute", 5, p.recentEarningsPerMinute);
    std::memcpy(buf_ + kHeader, &count_, 4);
  }
  void Put32(std::uint32_t v) {
    std::memcpy(buf_ + n_, &v, 4);
    n_ += 4;
  }
  template <class V>
  void Field(const char* name, std::uint8_t type, V value) {
    const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(name));
    buf_[n_++] = static_cast<char>(type);
    Put32(len);
    std::memcpy(buf_ + n_, name, len);
    n_ += len;
    Put32(sizeof value);
    std::memcpy(buf_ + n_, &value, sizeof value);
    n_ += sizeof value;
    ++count_;
  }
  void Text(const char* name, const std::string& value) {
    const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(name));
    buf_[n_++] = 6;
    Put32(len);
    std::memcpy(buf_ + n_, name, len);
    n_ += len;
    Put32(static_cast<std::uint32_t>(value.size()));
    std::memcpy(buf_ + n_, value.data(), value.size());
    n_ += value.size();
    ++count_;
  }
  int fd_ = -1;
  std::thread syncer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> dirty_{false};
  char buf_[4096] = {};
  std::size_t n_ = 0;
  std::uint32_t count_ = 0;
  std::uint64_t sequence_ = 0;
};

void BM_TwoSlotReference(benchmark::State& state) {
  TwoSlotReference ref(BenchDir() + "/TwoSlot");
  if (!ref.ok()) {
    state.SkipWithError("cannot create the reference file");
    return;
  }
  PersistData p = Progress();
  if (ref.Encoded(p) != Layout().Encode(p)) {
    state.SkipWithError("the reference no longer writes the game's record: update it");
    return;
  }
  for (auto _ : state) {
    p.money += 1;
    if (!ref.Save(p)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_TwoSlotReference)->Unit(benchmark::kMicrosecond);

void BM_WriteTempFsyncRename(benchmark::State& state) {
  const std::string path = BenchDir() + "/Renamed", temp = path + ".tmp";
  PersistData p = Progress();
  std::string bytes;
  for (auto _ : state) {
    p.money += 1;
    bytes.clear();
    Layout().EncodeTo(p, bytes);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WriteAllOrSkip(state, fd, bytes);
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
  }
}
BENCHMARK(BM_WriteTempFsyncRename)->Unit(benchmark::kMicrosecond);

void BM_NaiveRewrite(benchmark::State& state) {
  const std::string path = BenchDir() + "/Naive";
  PersistData p = Progress();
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
        seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto find = [&](const char* name) {
    auto it = reporter.seconds.find(name);
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  const double store = find("BM_SaveStore");
  if (store > 0) {
    std::printf("\none save: save store %.2f us", store * 1e6);
    if (double r = find("BM_SaveStoreThroughARecord")) std::printf(", through a SaveRecord %.2f us", r * 1e6);
    std::printf("\n");
    if (double r = find("BM_TwoSlotReference")) {
      std::printf("two-slot reference: %.2f us; the save store takes %.2fx as long\n", r * 1e6, store / r);
    }
    if (double r = find("BM_WriteTempFsyncRename")) {
      std::printf("write-temp-fsync-rename: %.1f us, %.0fx the save store\n", r * 1e6, r / store);
    }
    if (double r = find("BM_NaiveRewrite")) std::printf("naive rewrite: %.2f us, %.1fx the save store\n", r * 1e6, r / store);
  }
  std::filesystem::remove_all(BenchDir());
  benchmark::Shutdown();
  return 0;
}
