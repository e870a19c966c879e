// The airport in steady play allocates nothing on the heap: planes fly their loops, land, take
// off and pay at the gates (which saves the balance), the popups rise and the labels change,
// nobody taps and nothing is bought or merged. A counting allocator (this file replaces the
// global operator new and delete of the airport test binary; it counts only on the thread that
// asks, while it asks) shows any new allocation. Saves go to files in a fresh folder, as the
// game's do natively.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "airport/fleet/plane_spawners.h"
#include "infra_run.h"
#include "platform/save/native_backend.h"

namespace {

struct AllocationCounter {
  static inline thread_local bool counting = false;
  static inline long allocations = 0;
};

void* Allocate(std::size_t size) {
  if (AllocationCounter::counting) ++AllocationCounter::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (AllocationCounter::counting) ++AllocationCounter::allocations;
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace infra_testing;

// Allocations made by `frames` ticks.
long AllocationsOver(SceneRun& run, int frames) {
  AllocationCounter::allocations = 0;
  AllocationCounter::counting = true;
  run.Frames(frames);
  AllocationCounter::counting = false;
  return AllocationCounter::allocations;
}

// A fresh folder for the save files, removed afterwards; the shared store uses it meanwhile.
class SaveFolder {
 public:
  SaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarmac-steady-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    tarmac::SaveStore::Shared().SetBackend(std::make_unique<tarmac::NativeSaveBackend>(path_));
  }
  ~SaveFolder() {
    tarmac::SaveStore::Shared().SetBackend(std::make_unique<tarmac::MemorySaveBackend>());
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

TEST(SteadyStateTest, AnAirportInFullSwingAllocatesNothing) {
  SaveFolder saves;
  ASSERT_TRUE(saves.ok());
  PersistData progress;  // every road, every gate and a fleet of all levels
  progress.money = 1000;
  progress.addButtonCostIndex = 200;
  progress.sizeUpButtonIndex = 5000;
  progress.incomeButtonIndex = 190;
  progress.mergeButtonIndex = 2000;
  progress.activeRoads = 4;
  progress.activeGates = 10;
  for (std::int32_t* level : {&progress.lvl1planes, &progress.lvl2planes, &progress.lvl3planes, &progress.lvl4planes,
                              &progress.lvl5planes, &progress.lvl6planes, &progress.lvl7planes})
    *level = 2;
  Store(progress);
  SceneRun run(kGameAssets, "airport");
  ASSERT_NE(run.scene, nullptr);
  // The fleet comes back one plane a second per level, then every plane flies a loop or two:
  // every kind of thing a plane does has happened (and grown whatever it needs) by then.
  run.Seconds(60);
  const PlaneSpawners& fleet = run.Get<PlaneSpawners>("Fleet");
  int planes = 0;
  for (int level = 1; level <= PlaneSpawners::kLevels; ++level) planes += static_cast<int>(fleet.PlanesOfLevel(level).size());
  ASSERT_GE(planes, 14);
  EXPECT_EQ(AllocationsOver(run, 60 * 60), 0) << "a minute of steady play";
}

}  // namespace
