// Brings written save files to the device (SaveFile::Sync) without making the game wait: at most
// once per interval while a file has writes that are not synced yet, at once when asked (the game
// is paused or closed). It also keeps, per file, which slot must not be overwritten (see
// SaveSyncState) so that a power cut at any moment leaves an intact, recent copy on the device.
//
// Threading: with `background` set, one thread of its own (started at the first write) does the
// syncs and nothing else; it touches a file only through Sync. Without it (the browser build,
// deterministic tests) syncs run inside RequestFlush and Flush on the caller's thread. Every
// SaveSyncState field is guarded by mutex(); the store holds it while it picks a slot and writes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/save/backend.h"

namespace tarmac {

// The shared state of one open save file. Slot indices, -1 for none.
struct SaveSyncState {
  std::shared_ptr<SaveFile> file;
  int newest = -1;     // holds the newest record written
  int candidate = -1;  // being made durable by the sync in progress: not to be overwritten
  int durable = -1;    // on the device since the last completed sync: not to be overwritten
  bool dirty = false;   // written since the last sync began
  bool urgent = false;  // sync without waiting for the interval
  bool syncing = false;
  bool retired = false;  // the store no longer uses this file
  bool everSynced = false;
  std::chrono::steady_clock::time_point lastSyncStart{};
  std::uint64_t syncsDone = 0;
  bool lastSyncFailed = false;
  std::string error;  // the last failed sync, until the store takes it (to log it on its thread)
};

class SaveFlusher {
 public:
  SaveFlusher(bool background, std::chrono::milliseconds interval);
  ~SaveFlusher();  // syncs what is pending, then stops the thread
  SaveFlusher(const SaveFlusher&) = delete;
  SaveFlusher& operator=(const SaveFlusher&) = delete;

  std::mutex& mutex() { return mutex_; }

  // Starts tracking a file (takes the lock).
  void Track(std::shared_ptr<SaveSyncState> state);
  // Stops tracking it (takes the lock); a sync in progress finishes harmlessly.
  void Retire(SaveSyncState& state);
  // After a write, with mutex() held: the file has bytes to sync.
  void MarkDirtyLocked(SaveSyncState& state);

  // Starts syncing every file with pending writes now, and returns at once (syncs before
  // returning when there is no background thread).
  void RequestFlush();
  // Returns once every write made before the call is on the device (or failed to get there);
  // false when a sync failed (the store reports the error).
  bool Flush();
  // Why the thread could not be started (then syncs run in Flush only), once; with mutex() held.
  std::string TakeStartErrorLocked() { return std::exchange(startError_, {}); }
  // Moves whenever a sync finished or the thread could not start: what the store reports on
  // may have changed. Read without the lock.
  std::uint64_t news() const { return news_.load(std::memory_order_acquire); }

 private:
  void Run();
  void Start();
  // Syncs `batch` with the lock released, then publishes the results; false when a sync failed.
  // `lock` holds mutex_.
  bool SyncBatch(std::vector<std::shared_ptr<SaveSyncState>>& batch, std::unique_lock<std::mutex>& lock);

  bool background_;  // cleared when the thread cannot be started
  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;  // new work or stop, for the thread
  std::condition_variable done_;  // a batch finished, for Flush
  std::vector<std::shared_ptr<SaveSyncState>> states_;
  std::thread thread_;
  bool started_ = false;
  bool stop_ = false;
  std::string startError_;
  std::atomic<std::uint64_t> news_{0};
};

}  // namespace tarmac
