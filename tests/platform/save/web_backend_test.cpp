/*
 * Checks the text encoding of save items and the browser-storage backend underneath SaveStore. A
 * record goes from Save through the store and WebSaveBackend into a MapKeyValueStorage, whose
 * contents the tests read and alter directly through items(). The fixture's stores share one
 * storage, so opening another store acts like reloading the page. The cases run from working
 * storage through junk items and a full storage to one that refuses every call.
 */
#include "platform/save/web_backend.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/core/log.h"
#include "platform/save/store.h"
#include "platform/save/test_support.h"

using namespace tarmac;
using tarmac::testing::kFile;
using tarmac::testing::kKey;
using tarmac::testing::Progress;
using tarmac::testing::ProgressLayout;

namespace {

const std::string kItem = "tarmac/save/PersistData";

class WebSaveBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsoleEnabled(false); }
  void TearDown() override { Log::SetConsoleEnabled(true); }

  std::unique_ptr<SaveStore> Open() {
    SaveStoreOptions o;
    o.backgroundFlush = false;
    return std::make_unique<SaveStore>(std::make_unique<WebSaveBackend>(storage), o);
  }
  static bool Save(SaveStore& s, int n) { return s.Save(kKey, Progress::FromCounter(n), kFile, ProgressLayout()); }
  static Progress Load(SaveStore& s) { return s.Load(kKey, kFile, Progress{}, ProgressLayout()); }

  // Shared with the backend of each opened store, so items survive the store that wrote them.
  // Replacing this pointer affects only stores opened afterwards.
  std::shared_ptr<MapKeyValueStorage> storage = std::make_shared<MapKeyValueStorage>();
  LogCapture log;
};

TEST(SaveItemEncoding, RoundTripsAnyBytesAndRefusesEverythingElse) {
  std::mt19937 rng(7);
  // Strings holding zero bytes are built with an explicit length, since a plain literal would end
  // at its first zero.
  std::vector<std::string> cases = {"", std::string(1, '\0'), std::string(16384, '\0'), "a", "ab", "abc",
                                    std::string("\0\0x\0", 4), std::string(300, '\0') + "end"};
  for (int n = 0; n < 50; ++n) {
    std::string s(rng() % 600, '\0');
    // About two bytes in three are zero, which mixes runs of zeros with arbitrary bytes.
    for (char& c : s) c = (rng() % 3 == 0) ? static_cast<char>(rng()) : '\0';
    cases.push_back(s);
  }
  for (const std::string& bytes : cases) {
    std::string text = EncodeSaveItem(bytes);
    // Bytes of 128 and up fail this whether char is signed (negative) or unsigned (above 126).
    for (char c : text) ASSERT_TRUE(c > ' ' && c < 127) << "stored text must be plain ASCII";
    auto back = DecodeSaveItem(text, 1 << 20);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
  }
  // A four-slot file of mostly zeros stores small.
  EXPECT_LT(EncodeSaveItem(std::string(16384, '\0')).size(), 200u);

  for (std::string_view bad : {"", "TSV1", "TSV2:QQ", "TSV1:Q", "TSV1:Q===", "TSV1:Q!Q", "{\"money\":5}", "TSV1:AA",
                               "TSV1:QR"}) {
    EXPECT_FALSE(DecodeSaveItem(bad, 1 << 20).has_value()) << bad;
  }
  // A short text that would expand past the limit is refused, not decoded.
  EXPECT_FALSE(DecodeSaveItem(EncodeSaveItem(std::string(5000, '\0')), 4096).has_value());
}

TEST_F(WebSaveBackendTest, EverySaveIsInStorageWhenSaveReturns) {
  auto store = Open();
  EXPECT_FALSE(storage->items().count(kItem));
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(Save(*store, n));
    // A tab closed now keeps this save: a new store on the same storage loads it.
    SaveStoreOptions o;
    o.backgroundFlush = false;
    // Works on a copy of the map while the first store is still open, so the save cannot depend on
    // a flush at destruction.
    SaveStore other(std::make_unique<WebSaveBackend>(std::make_shared<MapKeyValueStorage>(*storage)), o);
    EXPECT_EQ(Load(other).Counter(), n);
  }
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(WebSaveBackendTest, AnItemThatIsNotASaveIsKeptAsideAndReplaced) {
  // The last entry decodes properly but its bytes are no save file, so it has to be caught after
  // decoding.
  const std::string junks[] = {"{\"money\": 1e9}", "TSV1:!!!", "", EncodeSaveItem("not a save file")};
  for (const std::string& junk : junks) {
    // Also drops the copy set aside in the previous round, so the name ending in .damaged-1 is
    // free again.
    storage->items().clear();
    storage->items()[kItem] = junk;
    auto store = Open();
    EXPECT_EQ(Load(*store), Progress{});
    EXPECT_TRUE(log.Contains("localStorage:tarmac/save/PersistData")) << junk;
    ASSERT_TRUE(storage->items().count(kItem + ".damaged-1")) << junk;
    ASSERT_TRUE(Save(*store, 3));
    // A fresh store has to read the item back from storage, not from the first store's memory.
    EXPECT_EQ(Load(*Open()).Counter(), 3);
    log.Clear();
  }
}

TEST_F(WebSaveBackendTest, AFullStorageFailsTheSaveAndKeepsTheLastGoodOne) {
  ASSERT_TRUE(Save(*Open(), 4));
  const std::string good = storage->items()[kItem];
  // Room for what is stored, not for a record that grows.
  storage = std::make_shared<MapKeyValueStorage>(kItem.size() + good.size());
  // Key and text together fill the capacity exactly, so even one more byte would not fit.
  storage->items()[kItem] = good;
  auto store = Open();
  EXPECT_EQ(Load(*store).Counter(), 4);
  SaveRecord big;
  big.Set("blob", std::string(100000, 'x'));
  // Goes to the same kFile as the good record, so a failed write must leave the existing item
  // untouched.
  EXPECT_FALSE(store->Save("Big", big, kFile));
  EXPECT_TRUE(log.Contains("quota"));
  EXPECT_EQ(storage->items()[kItem], good);
  EXPECT_EQ(Load(*Open()).Counter(), 4);
}

TEST_F(WebSaveBackendTest, ABrowserWithoutLocalStorageKeepsTheGameInMemory) {
  // Natively the browser storage is a map; this checks the backend against a storage that refuses
  // everything, as a browser with blocked site data does.
  class Refusing final : public KeyValueStorage {
   public:
    GetStatus Get(const std::string&, std::string&, std::string& error) override {
      error = "The operation is insecure.";
      // Failed comes with an error text, which the test later looks for in the log.
      return GetStatus::Failed;
    }
    bool Set(const std::string&, const std::string&, std::string& error) override {
      error = "The operation is insecure.";
      return false;
    }
    bool Remove(const std::string&, std::string& error) override {
      error = "The operation is insecure.";
      return false;
    }
  };
  SaveStoreOptions o;
  o.backgroundFlush = false;
  SaveStore store(std::make_unique<WebSaveBackend>(std::make_shared<Refusing>()), o);
  EXPECT_EQ(Load(store), Progress{});
  Save(store, 2);
  EXPECT_EQ(Load(store).Counter(), 2);  // this run goes on with the record in memory
  EXPECT_TRUE(log.Contains("insecure"));
}

}  // namespace
