/*
 * Runs SaveStore against an in-memory disk and checks what a later start loads after normal saves,
 * damaged files, failing reads and writes, and power cuts. Most tests save numbered Progress
 * records, close or reopen the store over the same disk, and turn the loaded record back into its
 * number, so one integer tells which save survived. Damage is made by editing the file's bytes
 * between two stores, and failures by switches on the disk. The captured log is checked along with
 * the data, since a problem should be reported once and not on each save.
 */
#include "platform/save/store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/save/memory_backend.h"
#include "platform/save/file_format.h"
#include "platform/save/test_support.h"

using namespace tarmac;
using namespace std::chrono_literals;
using tarmac::testing::kFile;
using tarmac::testing::kKey;
using tarmac::testing::Progress;
using tarmac::testing::ProgressLayout;
using tarmac::testing::SameBits;

namespace {

// The place that log messages are expected to name: the in-memory backend's prefix followed by the
// file name in kFile.
constexpr const char* kWhere = "memory:PersistData";

// The counter of a loaded progress record: 0 for the default, -1 for a mix of saves.
int CounterOf(const Progress& p) { return p == Progress{} ? 0 : p.Counter(); }

// The disk outlives the stores opened on it, so closing one store and opening another stands for a
// restart of the game. Tests that replace disk begin again with an empty one.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsoleEnabled(false); }
  void TearDown() override { Log::SetConsoleEnabled(true); }

  // Without the background flusher, syncs happen only at points the test controls, which keeps the
  // damage and power-cut tests repeatable.
  static SaveStoreOptions Manual() {
    SaveStoreOptions o;
    o.backgroundFlush = false;
    return o;
  }
  std::unique_ptr<SaveStore> Open(SaveStoreOptions options = Manual()) {
    return std::make_unique<SaveStore>(std::make_unique<MemorySaveBackend>(disk), options);
  }
  static bool Save(SaveStore& store, int n) { return store.Save(kKey, Progress::FromCounter(n), kFile, ProgressLayout()); }
  static Progress Load(SaveStore& store) { return store.Load(kKey, kFile, Progress{}, ProgressLayout()); }

  // What a fresh start on these bytes loads (0: the default).
  int CounterLoadedFrom(const std::string& bytes) {
    // Uses a disk of its own, so that loading, and any repair it causes, leaves the fixture's disk
    // and its sync count alone.
    auto other = std::make_shared<MemorySaveDisk>();
    other->Put(kFile, bytes);
    SaveStore store(std::make_unique<MemorySaveBackend>(other), Manual());
    return CounterOf(Load(store));
  }

  std::shared_ptr<MemorySaveDisk> disk = std::make_shared<MemorySaveDisk>();
  LogCapture log;
};

TEST_F(SaveStoreTest, NothingStoredLoadsTheDefaultAndWritesNothing) {
  auto store = Open();
  SaveRecord defaults;
  defaults.Set("money", 3.5f);
  // A missing file is the normal first start: the defaults come back, no file is created and
  // nothing is logged.
  EXPECT_EQ(store->Load(kKey, kFile, defaults), defaults);
  EXPECT_FALSE(store->Contains(kKey, kFile));
  EXPECT_TRUE(disk->Names().empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveStoreTest, EveryFieldTypeRoundTripsThroughTheFile) {
  SaveRecord r;
  r.Set("flag", true).Set("n", -7).Set("big", std::int64_t{1} << 60).Set("money", 12.5f);
  r.Set("nan", std::numeric_limits<float>::quiet_NaN()).Set("d", -0.0).Set("text", std::string("\0x\n", 3));
  // The temporary store is destroyed at the end of this statement, so the load below can only get
  // the values from the disk.
  ASSERT_TRUE(Open()->Save(kKey, r, kFile));

  // Defaults of the right types, so every stored field is taken over.
  SaveRecord defaults;
  defaults.Set("flag", false).Set("n", 0).Set("big", std::int64_t{0}).Set("money", 0.0f);
  defaults.Set("nan", 0.0f).Set("d", 1.0).Set("text", "");
  EXPECT_TRUE(SameBits(Open()->Load(kKey, kFile, defaults), r));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveStoreTest, TheLastSaveOfASessionIsWhatTheNextSessionLoads) {
  {
    auto store = Open();
    for (int n = 1; n <= 9; ++n) ASSERT_TRUE(Save(*store, n));
    EXPECT_EQ(CounterOf(Load(*store)), 9);
  }
  auto store = Open();
  EXPECT_EQ(CounterOf(Load(*store)), 9);
  ASSERT_TRUE(Save(*store, 10));
  // The first store is still open here, so save 10 must have reached the file without waiting for
  // the store to close.
  EXPECT_EQ(CounterOf(Load(*Open())), 10);
  EXPECT_EQ(disk->Names(), std::vector<std::string>{kFile});
  // Ten saves leave the file at four slots of one block each: slots are reused and the file does
  // not grow with the number of saves.
  EXPECT_EQ(disk->Get(kFile)->size(), 4u * SaveFileLayout::kBlockSize);
}

TEST_F(SaveStoreTest, KeysOfOneFileAreKeptTogether) {
  {
    auto store = Open();
    SaveRecord a, b;
    a.Set("v", 1);
    b.Set("v", 2);
    ASSERT_TRUE(store->Save("a", a, "shared"));
    ASSERT_TRUE(store->Save("b", b, "shared"));
    a.Set("v", 3);
    // Saving one key writes the file with its other keys included. If b were left out here, the
    // load of b below would give the default 0 and not 2.
    ASSERT_TRUE(store->Save("a", a, "shared"));  // replaces a, keeps b
  }
  auto store = Open();
  SaveRecord defaults;
  defaults.Set("v", 0);
  EXPECT_EQ(*store->Load("a", "shared", defaults).Get<std::int32_t>("v"), 3);
  EXPECT_EQ(*store->Load("b", "shared", defaults).Get<std::int32_t>("v"), 2);
  EXPECT_EQ(store->Load("c", "shared", defaults), defaults);  // a file without the key
}

TEST_F(SaveStoreTest, ARecordThatOutgrowsItsSlotMovesToALargerFile) {
  auto store = Open();
  SaveRecord r;
  r.Set("note", std::string(100, 'a'));
  ASSERT_TRUE(store->Save(kKey, r, kFile));
  r.Set("note", std::string(50'000, 'b'));
  ASSERT_TRUE(store->Save(kKey, r, kFile));
  r.Set("note", std::string(60'000, 'c'));
  ASSERT_TRUE(store->Save(kKey, r, kFile));
  SaveRecord defaults;
  defaults.Set("note", "");
  EXPECT_EQ(Open()->Load(kKey, kFile, defaults), r);
  // Four slots of more than 100,000 bytes each, for a note of 60,000: a larger file is given room
  // to spare, so a slowly growing record does not force a move at each save.
  EXPECT_GT(disk->Get(kFile)->size(), 4u * 100'000);
  EXPECT_TRUE(log.Lines().empty());

  // Beyond what a file holds: refused, kept in memory.
  r.Set("note", std::string(SaveFileLayout::kMaxSlotSize, 'd'));
  EXPECT_FALSE(store->Save(kKey, r, kFile));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(store->Load(kKey, kFile, defaults), r);
}

TEST_F(SaveStoreTest, MalformedEncodedBytesAreRefused) {
  auto store = Open();
  // Unlike a record that is too large, bytes that are not a record are not kept in memory either,
  // so Contains stays false.
  EXPECT_FALSE(store->SaveEncoded(kKey, "not a record", kFile));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_FALSE(store->Contains(kKey, kFile));
}

// ---- damaged files

// Four saves after the first, so every slot holds a different save: slot i holds save
// sequence[i]. Each save n stores Progress::FromCounter(n).
struct FourSlots {
  std::string bytes;
  SaveFileScan scan;
};

// One way to spoil a slot, as a row of the table in SlotDamages. The function edits the file's
// bytes in place and gets the scan for the slot size, so it needs no fixed offsets.
struct Damage {
  const char* what;
  // Damages slot `slot` of `file`; returns the newest save a load may still find (0: none).
  std::function<void(std::string& file, const SaveFileScan& scan, int slot)> apply;
  bool cutsFile = false;  // slots after the damaged one are lost too
};

// Slots lie back to back from the start of the file. The slot size is widened before the
// multiplication, so the product is computed in 64 bits.
std::uint64_t SlotOffset(const SaveFileScan& scan, int slot) { return std::uint64_t{scan.slotSize} * slot; }

std::vector<Damage> SlotDamages() {
  return {
      {"a bit flipped in the header",
       [](std::string& f, const SaveFileScan& s, int i) { f[SlotOffset(s, i) + 17] ^= 0x10; }},
      {"a bit flipped in the record",
       [](std::string& f, const SaveFileScan& s, int i) { f[SlotOffset(s, i) + SaveFileLayout::kHeaderSize + 40] ^= 0x01; }},
      {"a zeroed sector",
       [](std::string& f, const SaveFileScan& s, int i) { std::fill_n(f.begin() + SlotOffset(s, i), 512, '\0'); }},
      {"garbage over the slot",
       [](std::string& f, const SaveFileScan& s, int i) {
         // Seeded with the slot number, so each slot gets different garbage but a failure can be
         // repeated.
         std::mt19937 rng(i);
         for (std::uint64_t k = 0; k < 600; ++k) f[SlotOffset(s, i) + k] = static_cast<char>(rng());
       }},
      {"a forged slot with a good checksum and a broken record",
       [](std::string& f, const SaveFileScan& s, int i) {
         // The header is left as zeros for SealSaveSlot to fill in, once the body it must cover
         // has been appended.
         std::string image(SaveFileLayout::kHeaderSize, '\0');
         // One entry with the 2-byte key "ab" and 5 bytes of content that do not decode as a
         // record: 4 + 4 + 2 + 4 + 5 = 19 bytes. The length is passed because the literal contains
         // zero bytes.
         image += std::string("\x01\0\0\0\x02\0\0\0ab\x05\0\0\0junk!", 19);
         // Sequence 1000 is above the real 1 to 5, so a loader that trusted the checksum and the
         // sequence alone would choose this slot over the intact ones.
         SealSaveSlot(image, i, s.slotSize, 1000, SaveSlotKind::Records);  // claims to be newest
         f.replace(SlotOffset(s, i), image.size(), image);
       }},
      {"the file cut inside the slot",
       [](std::string& f, const SaveFileScan& s, int i) { f.resize(SlotOffset(s, i) + 100); }, true},
  };
}

TEST_F(SaveStoreTest, EachKindOfDamageToEachSlotLoadsTheNewestIntactCopy) {
  {
    auto store = Open();
    // Five saves into four slots overwrite one of them. It is save 2 that goes and not the older
    // save 1, because a new file is synced at once and the synced copy must stay until a later
    // sync has finished.
    for (int n = 1; n <= 5; ++n) ASSERT_TRUE(Save(*store, n));
  }
  const std::string original = *disk->Get(kFile);
  const SaveFileScan scan = ScanSaveFile(original);
  ASSERT_FALSE(scan.damaged);
  std::array<std::uint64_t, 4> held{};
  for (int i = 0; i < 4; ++i) held[i] = scan.slots[i].sequence;
  std::array<std::uint64_t, 4> sorted = held;
  std::sort(sorted.begin(), sorted.end());
  // Save n has sequence n, so the sequences in held can be compared directly with the loaded
  // counters.
  ASSERT_EQ(sorted, (std::array<std::uint64_t, 4>{1, 3, 4, 5})) << "every slot holds its own save";

  for (const Damage& damage : SlotDamages()) {
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE(std::string(damage.what) + ", slot " + std::to_string(slot));
      // The newest save among the slots that are left. Damage to the slot with save 5 gives 4,
      // damage to another slot still gives 5, and a cut inside slot 0 loses all four and gives 0,
      // the default.
      int expected = 0;
      for (int j = 0; j < 4; ++j) {
        bool lost = j == slot || (damage.cutsFile && j > slot);
        if (!lost) expected = std::max(expected, static_cast<int>(held[j]));
      }
      // A new disk for each case, so the copy set aside gets the name ending in damaged-1 each
      // time.
      disk = std::make_shared<MemorySaveDisk>();
      std::string damaged = original;
      damage.apply(damaged, scan, slot);
      disk->Put(kFile, damaged);
      log.Clear();

      EXPECT_EQ(CounterOf(Load(*Open())), expected);
      ASSERT_EQ(log.Count(LogLevel::Warning), 1);
      EXPECT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].text.find(kWhere), std::string::npos) << log.Lines()[0].text;
      EXPECT_EQ(disk->Get("PersistData.damaged-1"), damaged) << "the damaged bytes are kept as they were";

      // The file was replaced by a clean one holding what was recovered.
      log.Clear();
      // Loading alone must have repaired the file, as nothing was saved in between. The second
      // start finds the same save and has nothing to report.
      EXPECT_EQ(CounterOf(Load(*Open())), expected);
      EXPECT_TRUE(log.Lines().empty());
      EXPECT_FALSE(ScanSaveFile(*disk->Get(kFile)).damaged);
    }
  }
}

TEST_F(SaveStoreTest, AFileWithNothingIntactLoadsTheDefault) {
  std::string valid;
  {
    auto store = Open();
    ASSERT_TRUE(Save(*store, 1));
    valid = *disk->Get(kFile);
  }
  std::string newer = valid;
  // Changes the format byte in all four slots, since one slot left at the old format could still
  // be loaded. The slots are not sealed again, and the load must still give the newer format as
  // the reason.
  for (int i = 0; i < 4; ++i) newer[i * SaveFileLayout::kBlockSize + 8] = 2;  // format 2
  std::mt19937 rng(7);
  std::string noise(4 * SaveFileLayout::kBlockSize, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  struct Case {
    const char* what;
    std::string bytes;
    // Part of the warning that tells this case from the others. All of them load the default, so
    // only the log shows whether the cause was recognised.
    const char* says;
  } cases[] = {
      {"empty", "", "empty"},
      {"all zeros", std::string(4 * SaveFileLayout::kBlockSize, '\0'), "zeros"},
      {"a few bytes of text", "hello", "not a save file"},
      {"random bytes", noise, "not a save file"},
      {"cut inside the first header", valid.substr(0, 20), "not a save file"},
      {"written by a newer version", newer, "newer version"},
      {"far too large", std::string(SaveFileLayout::kMaxFileSize + 1, 'x'), "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    disk = std::make_shared<MemorySaveDisk>();
    disk->Put(kFile, c.bytes);
    log.Clear();
    auto store = Open();
    EXPECT_EQ(Load(*store), Progress{});
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(disk->Get("PersistData.damaged-1"), c.bytes);
    // After the unusable file has been set aside, the same store must be able to start a new one
    // under the old name.
    ASSERT_TRUE(Save(*store, 2));
    EXPECT_EQ(CounterOf(Load(*Open())), 2);
    EXPECT_EQ(disk->Get("PersistData.damaged-1"), c.bytes) << "a kept file is never overwritten";
  }
}

TEST_F(SaveStoreTest, DamagedCopiesNeverReplaceEarlierOnes) {
  disk->Put("PersistData.damaged-1", "first");
  disk->Put(kFile, "second");
  // The result does not matter here; the load is what finds the damage and sets the file aside,
  // under the first free number.
  Load(*Open());
  EXPECT_EQ(disk->Get("PersistData.damaged-1"), "first");
  EXPECT_EQ(disk->Get("PersistData.damaged-2"), "second");
}

TEST_F(SaveStoreTest, ADamagedFileOnAFullDiskIsNeitherLostNorOverwritten) {
  {
    auto store = Open();
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(Save(*store, n));
  }
  std::string file = *disk->Get(kFile);
  SaveFileScan scan = ScanSaveFile(file);
  // The newest copy is save 3, so breaking its slot leaves save 2 as the best intact one.
  file[SlotOffset(scan, scan.newest) + 40] ^= 4;  // the newest copy is damaged
  disk->Put(kFile, file);
  disk->SetWriteFailure("No space left on device");

  // No room for a copy: the file stays in place, its intact copy is loaded and later saves go
  // to its other slots.
  auto store = Open();
  EXPECT_EQ(CounterOf(Load(*store)), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  // The warning is for the damage, the error for the copy that could not be written. Loading works
  // in spite of both.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(disk->Get(kFile), file);
  disk->SetWriteFailure("");
  ASSERT_TRUE(Save(*store, 4));
  // Closes the store before the next one opens, so save 4 has to come from the file and not from
  // memory.
  store.reset();
  EXPECT_EQ(CounterOf(Load(*Open())), 4);

  // Nothing intact and no room: the file gets a second name aside and is never overwritten.
  disk = std::make_shared<MemorySaveDisk>();
  disk->Put(kFile, "garbage");
  disk->SetWriteFailure("No space left on device");
  log.Clear();
  store = Open();
  EXPECT_EQ(Load(*store), Progress{});
  // A second name needs no room for data, so it works even while writes fail for lack of space.
  EXPECT_EQ(disk->Get("PersistData.damaged-1"), "garbage");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(SaveStoreTest, ACutShortFileOnAFullDiskIsRecoveredAgainAtTheNextStart) {
  {
    auto store = Open();
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(Save(*store, n));
  }
  std::string file = *disk->Get(kFile);
  const SaveFileScan scan = ScanSaveFile(file);
  // The three saves lie before the cut, so save 3 is still intact, but the last slot is reduced to
  // 100 bytes and the file would have to grow to be whole again.
  file.resize(SlotOffset(scan, 3) + 100);  // cut inside the last slot: no room to repair in place
  disk->Put(kFile, file);
  disk->SetWriteFailure("No space left on device");
  {
    auto store = Open();
    EXPECT_EQ(CounterOf(Load(*store)), 3);
    EXPECT_FALSE(Save(*store, 4));  // the disk is still full
  }
  // The clean file could not be written, so the damaged one still stands under its name.
  EXPECT_EQ(disk->Get(kFile), file);
  disk->SetWriteFailure("");
  // Gives 3 and not 4: save 4 was refused by the full disk and lived only in the store that has
  // since closed.
  EXPECT_EQ(CounterOf(Load(*Open())), 3);
}

TEST_F(SaveStoreTest, MegabytesOfJunkAfterTheSlotsStillLoadTheIntactCopies) {
  {
    auto store = Open();
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(Save(*store, n));
  }
  const std::string file = *disk->Get(kFile);
  // The junk alone is over the size limit, but the slots at the front are unharmed. The size is
  // reported, yet it must not stop the load from looking for intact copies.
  disk->Put(kFile, file + std::string(SaveFileLayout::kMaxFileSize + 1024, 'j'));
  auto store = Open();
  EXPECT_EQ(CounterOf(Load(*store)), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("too large"));
  EXPECT_TRUE(disk->Get("PersistData.damaged-1"));  // the whole file, kept aside
  EXPECT_FALSE(ScanSaveFile(*disk->Get(kFile)).damaged);
  store.reset();
  EXPECT_EQ(CounterOf(Load(*Open())), 3);
}

TEST_F(SaveStoreTest, TheOlderIntactCopiesAreOfferedNewestFirst) {
  {
    auto store = Open();
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(Save(*store, n));
  }
  auto store = Open();
  std::vector<int> older;
  // The store has not loaded the key before this call. The result holds pointers, which are read
  // at once while the store is still open.
  for (const std::string* encoded : store->FindOlderEncoded(kKey, kFile)) {
    Progress p;
    ASSERT_TRUE(ProgressLayout().Apply(*encoded, p));
    older.push_back(CounterOf(p));
  }
  // Save 3 is what Load would return, so it is not among the older copies.
  EXPECT_EQ(older, (std::vector<int>{2, 1}));
  // The slots are intact but none of them holds this key, which gives an empty list and not an
  // error.
  EXPECT_TRUE(store->FindOlderEncoded("other", kFile).empty());
}

TEST_F(SaveStoreTest, WithSavingOffNothingIsWrittenOrRepairedAndTheRunGoesOnInMemory) {
  disk->Put("Other", "garbage");
  auto store = Open();
  store->SetSavingEnabled(false);
  // Save returns false because nothing reached the disk, but the value is kept, and the load below
  // returns it.
  EXPECT_FALSE(Save(*store, 5));
  EXPECT_EQ(CounterOf(Load(*store)), 5);
  EXPECT_EQ(Load(*store).Counter(), 5);
  EXPECT_FALSE(disk->Get(kFile));
  SaveRecord r;
  // The garbage still loads as the default, but with saving off it is neither copied aside nor
  // replaced.
  EXPECT_EQ(store->Load("k", "Other", r), r);
  EXPECT_EQ(disk->Names(), std::vector<std::string>{"Other"}) << "a damaged file is left as it is";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---- failures to read or write

TEST_F(SaveStoreTest, AFileThatCannotBeWrittenIsReportedOnceAndTheGameGoesOnInMemory) {
  disk->SetWriteFailure("No space left on device");
  auto store = Open();
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(Save(*store, n));
  // Three failed saves make one error. The store remembers that the file is failing until a write
  // succeeds, which is then logged as well.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("No space left on device"));
  EXPECT_TRUE(log.Contains(kWhere));
  EXPECT_EQ(CounterOf(Load(*store)), 3);  // this run keeps it

  disk->SetWriteFailure("");
  EXPECT_TRUE(Save(*store, 4));
  EXPECT_TRUE(log.Contains("written again"));

  // The same once the file exists and its slot writes fail.
  disk->SetWriteFailure("Input/output error");
  log.Clear();
  EXPECT_FALSE(Save(*store, 5));
  EXPECT_FALSE(Save(*store, 6));
  // The successful save 4 ended the first run of failures, so a new failure is reported again,
  // once for saves 5 and 6 together.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  disk->SetWriteFailure("");
  EXPECT_TRUE(Save(*store, 7));
  store.reset();
  EXPECT_EQ(CounterOf(Load(*Open())), 7);
}

TEST_F(SaveStoreTest, AFileThatCannotBeReadIsLeftUntouched) {
  {
    auto store = Open();
    ASSERT_TRUE(Save(*store, 1));
  }
  const std::string before = *disk->Get(kFile);
  // Set before the store is opened, so that store never gets to see what the file holds.
  disk->SetOpenFailure("Permission denied");
  auto store = Open();
  EXPECT_EQ(Load(*store), Progress{});
  // Writing now would replace contents the store could not read, so saves are refused as long as
  // the file has not been read. The one error covers the load and both saves.
  EXPECT_FALSE(Save(*store, 2));
  EXPECT_FALSE(Save(*store, 3));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Permission denied"));
  EXPECT_EQ(CounterOf(Load(*store)), 3);
  EXPECT_EQ(disk->Get(kFile), before);
}

TEST_F(SaveStoreTest, NamesThatWouldLeaveTheSaveFolderAreRefused) {
  // Covers empty and dot names, both kinds of slash, and an absolute path. The explicit length of
  // 12 keeps the zero byte inside "Persist" and "Data", and 201 characters is one more than the
  // longest name allowed.
  const std::string names[] = {"", ".", "..", "a/b", "../PersistData", "/etc/passwd", "saves\\x",
                               std::string("Persist\0Data", 12), std::string(201, 'n')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    log.Clear();
    auto store = Open();
    SaveRecord r;
    r.Set("v", 1);
    EXPECT_FALSE(store->Save(kKey, r, name));
    EXPECT_FALSE(store->Save(kKey, r, name));
    // The second save under the same name is refused as well but not logged again. Each round
    // opens a new store, so each name gets its own report.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("refused"));
    SaveRecord defaults;
    defaults.Set("v", 0);
    EXPECT_EQ(store->Load(kKey, name, defaults), r);  // kept in memory for this run
  }
  EXPECT_TRUE(disk->Names().empty());
  std::string why;
  // Names that must stay allowed: dots are fine inside or in front of a name, and 200 characters
  // is still within the limit.
  EXPECT_TRUE(IsPlainSaveName("PersistData", &why));
  EXPECT_TRUE(IsPlainSaveName(".hidden.v2", &why));
  EXPECT_TRUE(IsPlainSaveName(std::string(200, 'n'), &why));
}

// ---- flushing to the device

// Power cuts at every step of a random run of saves and flushes, with saves made while a sync is
// in progress: the device must always hold an intact copy at least as new as the last save a
// completed sync covered.
TEST_F(SaveStoreTest, APowerCutLosesAtMostTheSavesSinceTheLastSync) {
  auto store = Open();
  int n = 0;
  int floor = 0;  // the newest save a power cut must keep
  // Loads what would be on the device if the power failed at this moment. The counter must lie
  // between floor and n; a result of 0 or -1, for no intact copy or a mix of saves, falls below
  // floor.
  auto check = [&] {
    int loaded = CounterLoadedFrom(*disk->PowerLossImage(kFile));
    EXPECT_GE(loaded, floor) << "after save " << n;
    EXPECT_LE(loaded, n);
  };
  ASSERT_TRUE(Save(*store, ++n));  // a new file goes to the device at once
  floor = 1;
  check();
  std::mt19937 rng(11);
  int savesDuringSync = 0;
  // Declared after the store and the locals the hook uses, so it is destroyed before them. Without
  // it, a failed assertion would leave the hook set while the closing store syncs, and the hook
  // would save into that store.
  struct ClearHook {
    MemorySaveDisk& disk;
    ~ClearHook() { disk.SetSyncHook(nullptr); }
  } clearHook{*disk};
  disk->SetSyncHook([&] {
    for (int k = 0; k < savesDuringSync; ++k) {
      // Runs inside the Flush call below, on the same thread, so the store must accept a save
      // while its own sync is in progress. The check uses the old floor, as the sync has not
      // completed yet.
      ASSERT_TRUE(Save(*store, ++n));
      check();
    }
  });
  for (int step = 0; step < 300; ++step) {
    if (rng() % 3 != 0) {
      ASSERT_TRUE(Save(*store, ++n));
    } else {
      // Only saves made before the flush are certain to be covered. With n at 10 and three saves
      // during the sync, n becomes 13 but the floor only rises to 10.
      const int before = n;
      savesDuringSync = static_cast<int>(rng() % 4);
      ASSERT_TRUE(store->Flush());
      floor = before;
    }
    check();
  }
  // With the hook gone the last flush has no saves arriving during it, so the device must hold
  // exactly save n and not just one at or above the floor.
  disk->SetSyncHook(nullptr);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(CounterLoadedFrom(*disk->PowerLossImage(kFile)), n);
}

TEST_F(SaveStoreTest, TheFlusherSyncsPendingSavesOnItsOwnButNotOnEverySave) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no flusher thread";
#endif
  SaveStoreOptions o;
  o.flushInterval = 20ms;
  auto store = Open(o);
  constexpr int kSaves = 300;
  for (int n = 1; n <= kSaves; ++n) ASSERT_TRUE(Save(*store, n));
  // Nobody asks for a flush; the flusher gets there by itself.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (CounterLoadedFrom(*disk->PowerLossImage(kFile)) != kSaves && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(CounterLoadedFrom(*disk->PowerLossImage(kFile)), kSaves);
  EXPECT_GE(disk->SyncCount(), 1);
  // Fewer than 150 syncs for 300 saves shows that one sync covers many saves.
  EXPECT_LT(disk->SyncCount(), kSaves / 2);
}

TEST_F(SaveStoreTest, PausingStartsAFlushAndClosingWaitsForIt) {
  SaveStoreOptions o;
  // An hour is far longer than the test runs, so a sync seen below cannot come from the interval.
  o.flushInterval = std::chrono::hours(1);
  auto store = Open(o);
  ASSERT_TRUE(Save(*store, 1));
  ASSERT_TRUE(Save(*store, 2));  // the first sync of a file starts at once
  // Waits until the first sync is over, so that it cannot cover saves 3 to 8 and make RequestFlush
  // look as if it had worked.
  ASSERT_TRUE(store->Flush());
  for (int n = 3; n <= 8; ++n) ASSERT_TRUE(Save(*store, n));
  store->RequestFlush();  // the game pauses: no waiting for the interval
  auto deadline = std::chrono::steady_clock::now() + 10s;
  // RequestFlush does not wait for the sync, so the result has to be polled for. Flush and closing
  // the store do wait, and are checked directly further down.
  while (CounterLoadedFrom(*disk->PowerLossImage(kFile)) != 8 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(CounterLoadedFrom(*disk->PowerLossImage(kFile)), 8);

  ASSERT_TRUE(Save(*store, 9));
  ASSERT_TRUE(store->Flush());  // the game closes
  EXPECT_EQ(CounterLoadedFrom(*disk->PowerLossImage(kFile)), 9);
  ASSERT_TRUE(Save(*store, 10));
  store.reset();  // so does closing the store
  EXPECT_EQ(CounterLoadedFrom(*disk->PowerLossImage(kFile)), 10);
}

TEST_F(SaveStoreTest, AFailedSyncIsReportedOnce) {
  auto store = Open();
  ASSERT_TRUE(Save(*store, 1));
  disk->SetSyncFailure("Input/output error");
  // Only the sync fails. The write itself succeeds, so Save still returns true and the failure
  // shows up in Flush.
  ASSERT_TRUE(Save(*store, 2));
  EXPECT_FALSE(store->Flush());
  ASSERT_TRUE(Save(*store, 3));
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("could not be flushed"));
  disk->SetSyncFailure("");
  // No save was made since the failed flush, so the store must have kept saves 2 and 3 as pending
  // for this call to have something to sync.
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(log.Contains("flushed again"));
  EXPECT_EQ(CounterLoadedFrom(*disk->PowerLossImage(kFile)), 3);
}

}  // namespace
