// Save files in the browser's local storage: one storage item per file, under "tarmac/save/"
// followed by the file's name. Local storage holds text, so a file's bytes are stored encoded
// (runs of zero bytes shortened, then base64; see EncodeSaveItem). Every write puts the whole
// file back into its item at once, and a storage write is atomic, so a save is in storage as
// soon as Save returns: a tab killed afterwards keeps it, and Sync has nothing left to do.
// An item that does not decode is handed to the store as it is, which then finds it damaged,
// keeps it aside and writes a clean file. A full storage or one the browser refuses (private
// windows, blocked site data) makes writes fail with the browser's message.
//
// The storage itself sits behind KeyValueStorage: window.localStorage in the browser build
// (MakeBrowserLocalStorage), a map in tests.
//
//   SaveStore::Shared().SetBackend(std::make_unique<WebSaveBackend>(MakeBrowserLocalStorage()));
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/save/backend.h"

namespace tarmac {

// A text store of named items (the shape of local storage).
class KeyValueStorage {
 public:
  enum class GetStatus { Found, Missing, Failed };
  virtual ~KeyValueStorage() = default;
  virtual GetStatus Get(const std::string& key, std::string& value, std::string& error) = 0;
  virtual bool Set(const std::string& key, const std::string& value, std::string& error) = 0;
  virtual bool Remove(const std::string& key, std::string& error) = 0;
};

// Items in memory: tests, and builds without a browser. `capacity` (characters of keys and
// values together, 0 for no limit) makes writes fail the way a full local storage does.
class MapKeyValueStorage final : public KeyValueStorage {
 public:
  explicit MapKeyValueStorage(std::size_t capacity = 0) : capacity_(capacity) {}
  GetStatus Get(const std::string& key, std::string& value, std::string& error) override;
  bool Set(const std::string& key, const std::string& value, std::string& error) override;
  bool Remove(const std::string& key, std::string& error) override;

  std::map<std::string, std::string>& items() { return items_; }

 private:
  std::size_t Used() const;
  std::map<std::string, std::string> items_;
  std::size_t capacity_;
};

// window.localStorage in the browser build; elsewhere a MapKeyValueStorage.
std::unique_ptr<KeyValueStorage> MakeBrowserLocalStorage();

// The text kept in storage for a file's bytes, and back. Decode gives nothing for text that is
// not such an encoding (or would expand past `limit` bytes).
std::string EncodeSaveItem(std::string_view bytes);
std::optional<std::string> DecodeSaveItem(std::string_view text, std::uint64_t limit);

class WebSaveBackend final : public SaveBackend {
 public:
  static constexpr std::string_view kKeyPrefix = "tarmac/save/";

  explicit WebSaveBackend(std::shared_ptr<KeyValueStorage> storage);
  const std::shared_ptr<KeyValueStorage>& storage() const { return storage_; }
  static std::string KeyOf(std::string_view name) { return std::string(kKeyPrefix) + std::string(name); }

  std::string Describe(std::string_view name) const override { return "localStorage:" + KeyOf(name); }
  std::unique_ptr<SaveFile> Open(std::string_view name, SaveOpenStatus& status, std::string& error) override;
  std::unique_ptr<SaveFile> Replace(std::string_view name, std::string_view bytes, std::string& error) override;
  bool CopyAside(std::string_view name, std::string_view bytes, std::string& asideName, std::string& error) override;
  bool LinkAside(std::string_view name, std::string& asideName, std::string& error) override;
  bool SupportsBackgroundSync() const override { return false; }

 private:
  std::shared_ptr<KeyValueStorage> storage_;
};

}  // namespace tarmac
