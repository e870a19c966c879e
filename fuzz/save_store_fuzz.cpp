// Feeds arbitrary bytes to the save store as the file "PersistData": the loader must never crash
// or read out of bounds, must hand back a record of the default's shape, and a save made after
// such a load must load back exactly in a fresh store, with no warning.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/save/memory_backend.h"
#include "platform/save/file_format.h"
#include "platform/save/layout.h"
#include "platform/save/record.h"
#include "platform/save/store.h"

using namespace tarmac;

namespace {

struct Progress {
  float money = 0;
  float addButtonCostIndex = 0;
  std::int32_t activeRoads = 0;
  std::int64_t total = 0;
  double ratio = 0;
  bool seen = false;
  std::string note;
};

const SaveLayout<Progress>& Layout() {
  static const SaveLayout<Progress> layout = SaveLayout<Progress>()
                                                 .Field("money", &Progress::money)
                                                 .Field("addButtonCostIndex", &Progress::addButtonCostIndex)
                                                 .Field("activeRoads", &Progress::activeRoads)
                                                 .Field("total", &Progress::total)
                                                 .Field("ratio", &Progress::ratio)
                                                 .Field("seen", &Progress::seen)
                                                 .Field("note", &Progress::note);
  return layout;
}

void Require(bool ok) {
  if (!ok) std::abort();
}

SaveStoreOptions Manual() {
  SaveStoreOptions o;
  o.backgroundFlush = false;
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The pieces on their own.
  SaveFileScan scan = ScanSaveFile(bytes);
  if (scan.newest >= 0) Require(scan.slots[scan.newest].state == SaveSlotState::Valid);
  Require(scan.damaged == !scan.problem.empty());
  std::vector<SaveEntry> entries;
  (void)DecodeSavePayload(bytes, entries);
  (void)SaveRecord::Decode(bytes);

  // The store: load whatever is there, then save.
  auto disk = std::make_shared<MemorySaveDisk>();
  disk->Put("PersistData", bytes);
  Progress saved;
  {
    SaveStore store(std::make_unique<MemorySaveBackend>(disk), Manual());
    const SaveRecord defaults = Layout().ToRecord(Progress{});
    SaveRecord loaded = store.Load("PersistData", "PersistData", defaults);
    Require(loaded.size() == defaults.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      Require(loaded.fields()[i].name == defaults.fields()[i].name);
      Require(loaded.fields()[i].type() == defaults.fields()[i].type());
    }
    (void)store.Load("other", "PersistData", defaults);
    saved = store.Load("PersistData", "PersistData", Progress{}, Layout());
    saved.activeRoads += 1;
    saved.note += "+";
    // Only a file near the size limit may be too full to take one more byte.
    Require(store.Save("PersistData", saved, "PersistData", Layout()) || size > SaveFileLayout::kMaxSlotSize / 2);
  }
  LogCapture log;
  SaveStore store(std::make_unique<MemorySaveBackend>(disk), Manual());
  Progress back = store.Load("PersistData", "PersistData", Progress{}, Layout());
  Require(Layout().Encode(back) == Layout().Encode(saved));
  Require(log.Lines().empty());
  return 0;
}
