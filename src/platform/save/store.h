// The save store: keeps records under keys in named save files, safe against crashes and cheap
// enough to write the whole record on every change. The game keeps its progress under the key
// "PersistData" in the file "PersistData"; a file may hold any number of keys, saved together.
//
// Crash safety. A file is four slots (save_file_format.h). A save rewrites one slot in place with
// one positioned write, without waiting for the device, and never the slot holding the newest
// record, so a process killed at any moment leaves the newest record whole; loading takes the
// intact slot with the highest sequence number. Against power cuts, the flusher (save_flusher.h)
// syncs the file at most once per flush interval while writes are pending, and at once when the
// game is paused or closed (RequestFlush, Flush); the slot made durable by the last sync, and the
// slot a sync in progress is making durable, are not overwritten either, so a power cut loses at
// most the writes since the last completed sync, never the whole record.
//
// Failures. A damaged file (cut short, bits flipped, zeroed, garbage, empty, or written by a newer
// format) never crashes the loader and never yields a wrong record: the store loads the newest
// intact copy, or the default when there is none, logs one warning naming the file, keeps the
// damaged bytes aside as "<file>.damaged-<n>" (never overwritten), and writes a clean file. A file
// that cannot be created or written is reported once as an error; Save returns false and the
// store keeps the record in memory, so loads in this run still return it. A file name that would
// leave the save folder is refused with an error. The recovered record is written before the
// damaged file gives up its name (it is first kept aside under a second name), so a full disk
// never turns a recoverable file into none. Something that is not a file under a save's name (a
// symbolic link) is kept aside the same way and never followed.
//
// One writer per folder. The first file opened takes the backend's lock on the save folder; when
// another process holds it, the store says so once ("save folder ... in use by another process")
// and this run plays in memory: files are read, never written. SetSavingEnabled(false) does the
// same on request (a browser tab that another tab of the same game has taken over).
//
// Threading: the game's thread only. The flusher's own thread, started at the first write (none
// in the browser build), only syncs files.
//
//   auto& store = tarmac::SaveStore::Shared();
//   store.Save("PersistData", record, "PersistData");
//   SaveRecord loaded = store.Load("PersistData", "PersistData", defaults);
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save/backend.h"
#include "platform/save/file_format.h"
#include "platform/save/flusher.h"
#include "platform/save/layout.h"
#include "platform/save/record.h"

namespace tarmac {

struct SaveStoreOptions {
  // Sync from a thread of the store's own (when the backend allows it and threads exist).
  // Without it, writes reach the device only at RequestFlush and Flush.
  bool backgroundFlush = true;
  // While saves are pending, the device is synced at most this often.
  std::chrono::milliseconds flushInterval{2000};
};

class SaveStore {
 public:
  explicit SaveStore(std::unique_ptr<SaveBackend> backend, SaveStoreOptions options = {});
  ~SaveStore();  // brings pending saves to the device, silently (call Flush to hear of failures)
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // The process's store, on MakeDefaultSaveBackend() until SetBackend or SetDirectory.
  static SaveStore& Shared();
  // Natively: the shared store keeps its files in `directory` from now on (the tool's
  // --save-dir); an empty directory goes back to the default folder (ResolveSaveDirectory).
  static void SetDirectory(std::string_view directory);

  // Flushes and closes the open files, then uses `backend` (the browser's local storage, tests).
  void SetBackend(std::unique_ptr<SaveBackend> backend);
  SaveBackend& backend() { return *backend_; }

  // Stores `record` under `key` in `file`, replacing what was stored under that key. True once
  // the record is in the file; false when it could not be written (reported once per file until
  // a write succeeds again): the record is then kept in memory and loads return it.
  bool Save(std::string_view key, const SaveRecord& record, std::string_view file);
  template <class T>
  bool Save(std::string_view key, const T& value, std::string_view file, const SaveLayout<T>& layout) {
    scratch_.clear();
    layout.EncodeTo(value, scratch_);
    return Store(key, scratch_, file);
  }

  // `defaultRecord` with every field stored under `key` in `file` that has the same name and type
  // (stored fields of other names are skipped, missing ones keep the default's value);
  // `defaultRecord` itself when nothing is stored under the key.
  SaveRecord Load(std::string_view key, std::string_view file, const SaveRecord& defaultRecord);
  template <class T>
  T Load(std::string_view key, std::string_view file, const T& defaultValue, const SaveLayout<T>& layout) {
    T value = defaultValue;
    if (const std::string* encoded = FindEncoded(key, file)) layout.Apply(*encoded, value);
    return value;
  }
  bool Contains(std::string_view key, std::string_view file) { return FindEncoded(key, file) != nullptr; }
  // The record under `key` in the older intact copies the file held when it was opened, newest
  // first (a loader that finds a value it cannot use in the newest copy looks back here).
  std::vector<const std::string*> FindOlderEncoded(std::string_view key, std::string_view file);

  // Off: saves are kept in memory only and no file is created, repaired or written; reads go on.
  // Files opened while saving is off stay unwritten for the life of the store.
  void SetSavingEnabled(bool enabled) { savingEnabled_ = enabled; }
  bool SavingEnabled() const { return savingEnabled_ && !folderInUse_; }
  // Another process holds the save folder's lock (known once a file has been opened).
  bool FolderInUse() const { return folderInUse_; }
  // Saves that did not reach the file since the store started (a full or refused storage).
  std::uint64_t FailedWrites() const { return failedWrites_; }

  // The game is pausing: start bringing pending saves to the device; returns at once.
  void RequestFlush();
  // The game is closing: returns once pending saves are on the device; false (after logging the
  // error) when they could not be synced.
  bool Flush();

  // The record bytes (save_record.h encoding) behind the typed Save and Load. Bytes that are not
  // a well-formed record are refused (false, with an error).
  bool SaveEncoded(std::string_view key, std::string_view encodedRecord, std::string_view file);
  const std::string* FindEncoded(std::string_view key, std::string_view file);  // null when absent

 private:
  enum class Mode {
    Open,         // the file is open and written slot by slot
    NoFile,       // there is no usable file yet: the next save creates it
    Unavailable,  // the file could not be read, or damaged and not kept aside: never written
    Refused,      // the name is not a plain file name
  };

  struct FileState {
    std::string name;
    Mode mode = Mode::NoFile;
    std::vector<SaveEntry> entries;
    std::vector<std::vector<SaveEntry>> older;  // the other intact copies found at opening
    std::shared_ptr<SaveSyncState> sync;  // Open only
    std::uint32_t slotSize = 0;
    std::array<std::uint64_t, SaveFileLayout::kSlotCount> slotSequence{};  // 0: blank or not intact
    std::uint64_t sequence = 0;  // the highest sequence written or read
    bool writeFailureReported = false;
    bool syncFailureReported = false;
  };

  bool Store(std::string_view key, std::string_view encodedRecord, std::string_view file);
  FileState& State(std::string_view file);
  void OpenState(FileState& state);
  void RecoverDamaged(FileState& state, std::unique_ptr<SaveFile> file, const std::string& bytes,
                      SaveFileScan scan, bool partial);
  void UseFile(FileState& state, std::unique_ptr<SaveFile> file, const SaveFileScan& scan);
  bool WriteNewFile(FileState& state, std::string& error);
  bool WriteSlot(FileState& state, std::string& error);
  void ReportWrite(FileState& state, bool ok, const std::string& error);
  void ReportSyncErrors();
  void CloseAll();

  std::unique_ptr<SaveBackend> backend_;
  SaveStoreOptions options_;
  std::unique_ptr<SaveFlusher> flusher_;
  std::vector<std::unique_ptr<FileState>> files_;
  std::string scratch_;  // the encoded record of a typed save
  std::string image_;    // the slot being written
  bool savingEnabled_ = true;
  bool folderInUse_ = false;
  bool lockTried_ = false;
  std::uint64_t failedWrites_ = 0;
};

}  // namespace tarmac
