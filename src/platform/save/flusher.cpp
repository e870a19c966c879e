/*
 * Tracks which save files have unsynced writes and syncs them in batches, on a worker thread or on
 * the caller's. A write marks its file dirty, which starts the thread on first use; Run then picks
 * the files that are due and hands them to SyncBatch. Flush waits on per-file sync counts while
 * the thread runs, and otherwise calls SyncBatch itself. One mutex guards the shared states and is
 * released only while waiting or during the syncs themselves.
 */
#include "platform/save/flusher.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tarmac {

using SteadyClock = std::chrono::steady_clock;

SaveFlusher::SaveFlusher(bool background, std::chrono::milliseconds interval)
#ifdef __EMSCRIPTEN__
    : background_(false), interval_(interval) {
  (void)background;
}
#else
    : background_(background), interval_(interval) {}
#endif

SaveFlusher::~SaveFlusher() {
  // Must come before stop_ is set: Run leaves once nothing is due, so a file still waiting out its
  // interval would be dropped. A file whose sync fails here gets no second try unless its interval
  // has passed.
  Flush();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveFlusher::Track(std::shared_ptr<SaveSyncState> state) {
  std::lock_guard lock(mutex_);
  states_.push_back(std::move(state));
}

void SaveFlusher::Retire(SaveSyncState& state) {
  std::lock_guard lock(mutex_);
  state.retired = true;
  state.dirty = false;
  std::erase_if(states_, [&](const std::shared_ptr<SaveSyncState>& s) { return s.get() == &state; });
  // A Flush waiting on this file accepts retired as done, so it has to wake and look again.
  done_.notify_all();
}

void SaveFlusher::MarkDirtyLocked(SaveSyncState& state) {
  if (state.dirty) return;
  state.dirty = true;
  if (background_ && !started_) Start();
  if (started_) wake_.notify_one();
}

void SaveFlusher::Start() {
#ifndef __EMSCRIPTEN__
  try {
    thread_ = std::thread([this] { Run(); });
    started_ = true;
  } catch (const std::system_error& e) {
    background_ = false;
    startError_ = e.what();
    news_.fetch_add(1, std::memory_order_release);
  }
#else
  background_ = false;
#endif
}

void SaveFlusher::RequestFlush() {
  if (!background_) {
    Flush();
    return;
  }
  std::lock_guard lock(mutex_);
  for (auto& s : states_) {
    if (s->dirty) s->urgent = true;
  }
  wake_.notify_one();
}

bool SaveFlusher::Flush() {
  std::unique_lock lock(mutex_);
  if (!background_ || !started_) {
    std::vector<std::shared_ptr<SaveSyncState>> batch;
    for (auto& s : states_) {
      if (s->dirty) batch.push_back(s);
    }
    return batch.empty() || SyncBatch(batch, lock);
  }
  // Each file needs one sync that starts after this call: the one in progress may have begun
  // before the last write.
  struct Wait {
    std::shared_ptr<SaveSyncState> state;
    std::uint64_t until;
  };
  std::vector<Wait> waits;
  for (auto& s : states_) {
    if (!s->dirty && !s->syncing) continue;
    s->urgent = s->dirty;
    // With syncsDone at 5, a file both syncing and dirty needs 7, since the running sync may miss
    // the last write; one that is only dirty or only syncing needs 6. Failed syncs count too, so a
    // failure cannot leave Flush waiting.
    std::uint64_t need = s->syncsDone + (s->syncing ? 1 : 0) + (s->dirty ? 1 : 0);
    waits.push_back({s, need});
  }
  if (waits.empty()) return true;
  wake_.notify_one();
  done_.wait(lock, [&] {
    return std::all_of(waits.begin(), waits.end(),
                       [](const Wait& w) { return w.state->retired || w.state->syncsDone >= w.until; });
  });
  return std::none_of(waits.begin(), waits.end(), [](const Wait& w) { return w.state->lastSyncFailed; });
}

bool SaveFlusher::SyncBatch(std::vector<std::shared_ptr<SaveSyncState>>& batch, std::unique_lock<std::mutex>& lock) {
  const auto now = SteadyClock::now();
  for (auto& s : batch) {
    s->candidate = s->newest;
    // Cleared before the lock is released, so a write made during the sync marks the file dirty
    // again and gets its own sync.
    s->dirty = false;
    s->urgent = false;
    s->syncing = true;
    s->everSynced = true;
    s->lastSyncStart = now;
  }
  std::vector<std::string> errors(batch.size());
  lock.unlock();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    std::string error;
    if (!batch[i]->file->Sync(error)) errors[i] = error.empty() ? "cannot flush the save file" : error;
  }
  lock.lock();
  bool ok = true;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    SaveSyncState& s = *batch[i];
    s.syncing = false;
    s.lastSyncFailed = !errors[i].empty();
    ok = ok && !s.lastSyncFailed;
    if (errors[i].empty()) {
      // After a failure durable keeps naming the earlier slot, which stays protected.
      if (s.candidate >= 0) s.durable = s.candidate;
    } else {
      s.error = errors[i];
      s.dirty = !s.retired;  // try again after the interval
    }
    s.candidate = -1;
    ++s.syncsDone;
  }
  news_.fetch_add(1, std::memory_order_release);
  done_.notify_all();
  return ok;
}

void SaveFlusher::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto now = SteadyClock::now();
    auto next = SteadyClock::time_point::max();
    std::vector<std::shared_ptr<SaveSyncState>> due;
    for (auto& s : states_) {
      if (!s->dirty || s->syncing) continue;
      auto at = (s->urgent || !s->everSynced) ? now : s->lastSyncStart + interval_;
      if (at <= now) {
        due.push_back(s);
      } else {
        next = std::min(next, at);
      }
    }
    if (!due.empty()) {
      SyncBatch(due, lock);
      // The lock was released during the sync, so the states are scanned afresh.
      continue;
    }
    if (stop_) return;
    if (next == SteadyClock::time_point::max()) {
      wake_.wait(lock);
    } else {
      wake_.wait_until(lock, next);
    }
  }
}

}  // namespace tarmac
