// Save files kept in memory: the browser build's backend until local storage is wired in, and
// the device of the store's tests. A MemorySaveDisk is the "device"; it is shared, so a test
// can close a store, damage a file and open a new store on the same disk. The disk remembers
// which bytes reached the "device" (at Sync) and can show what a power cut would leave behind.
// Thread-safe: every disk operation takes the disk's lock, so Sync may run on the flusher.
//
//   auto disk = std::make_shared<tarmac::MemorySaveDisk>();
//   tarmac::SaveStore store(std::make_unique<tarmac::MemorySaveBackend>(disk));
//   disk->Put("PersistData", garbage);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/save/backend.h"

namespace tarmac {

class MemorySaveDisk {
 public:
  std::optional<std::string> Get(const std::string& name) const;  // the file as the store sees it
  void Put(const std::string& name, std::string bytes);           // a file as it is, already on the device
  void Remove(const std::string& name);
  std::vector<std::string> Names() const;

  // Non-empty: every write, create and copy fails with this message (a full disk, a read-only
  // folder). Opening and reading still work.
  void SetWriteFailure(std::string message);
  // Non-empty: opening any file fails with this message.
  void SetOpenFailure(std::string message);
  // Non-empty: every sync fails with this message (a device error).
  void SetSyncFailure(std::string message);
  // Called inside every Sync, after the bytes to sync were taken and before the sync completes
  // (tests hold a sync open with it). Runs on the syncing thread, without the disk's lock.
  void SetSyncHook(std::function<void()> hook);
  int SyncCount() const;  // completed syncs

  // What a power cut now could leave of the file: the bytes of its last completed sync, with
  // every range written since then (the sync in progress included) turned into garbage.
  std::optional<std::string> PowerLossImage(const std::string& name) const;

 private:
  friend class MemorySaveBackend;
  friend class MemorySaveFile;
  struct Write {
    std::uint64_t offset, length, stamp;
  };
  // One file's contents, like an inode: a handle keeps writing to it after a Replace.
  struct Node {
    std::string bytes;
    std::string durable;          // what the device holds
    std::uint64_t durableStamp = 0;  // writes up to this stamp are in `durable`
    std::vector<Write> writes;    // writes after durableStamp
  };

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Node>> files_;
  std::string writeFailure_, openFailure_, syncFailure_;
  std::function<void()> syncHook_;
  std::uint64_t stamp_ = 0;
  int syncs_ = 0;
};

class MemorySaveBackend : public SaveBackend {
 public:
  explicit MemorySaveBackend(std::shared_ptr<MemorySaveDisk> disk = std::make_shared<MemorySaveDisk>());
  const std::shared_ptr<MemorySaveDisk>& disk() const { return disk_; }

  std::string Describe(std::string_view name) const override { return "memory:" + std::string(name); }
  std::unique_ptr<SaveFile> Open(std::string_view name, SaveOpenStatus& status, std::string& error) override;
  std::unique_ptr<SaveFile> Replace(std::string_view name, std::string_view bytes, std::string& error) override;
  bool CopyAside(std::string_view name, std::string_view bytes, std::string& asideName, std::string& error) override;
  bool LinkAside(std::string_view name, std::string& asideName, std::string& error) override;
  bool SupportsBackgroundSync() const override { return true; }

 private:
  std::shared_ptr<MemorySaveDisk> disk_;
};

}  // namespace tarmac
