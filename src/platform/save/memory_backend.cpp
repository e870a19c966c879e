/*
 * Implements an in-memory save device together with the file handles and backend that work on it.
 * A name maps to a shared node holding the current bytes, the bytes that count as synced, and a
 * list of writes made since. Writes change the current bytes and are stamped from one disk-wide
 * counter; a sync copies a snapshot into the synced bytes and drops the writes it covers. The
 * power-loss image is built from what remains. State is shared under the disk's mutex, and
 * injected failure messages are tested before anything is changed.
 */
#include "platform/save/memory_backend.h"

#include <algorithm>

namespace tarmac {

// Holds the node itself, not a lookup by name, so after a Put, Replace or Remove the handle goes
// on working with the old contents. The name serves error messages.
class MemorySaveFile final : public SaveFile {
 public:
  MemorySaveFile(std::shared_ptr<MemorySaveDisk> disk, std::shared_ptr<MemorySaveDisk::Node> node, std::string name)
      : disk_(std::move(disk)), node_(std::move(node)), name_(std::move(name)) {}

  SaveReadStatus Read(std::string& bytes, std::uint64_t limit, std::string& error) override {
    std::lock_guard lock(disk_->mutex_);
    // A file of exactly the limit is still a normal read. With limit 4, "abcdef" yields "abcd" and
    // TooLarge, so the caller gets the start of the file as well as the status.
    if (node_->bytes.size() > limit) {
      bytes = node_->bytes.substr(0, static_cast<std::size_t>(limit));
      return SaveReadStatus::TooLarge;
    }
    bytes = node_->bytes;
    return SaveReadStatus::Read;
  }

  bool WriteAt(std::uint64_t offset, std::string_view bytes, std::string& error) override {
    std::lock_guard lock(disk_->mutex_);
    if (!disk_->writeFailure_.empty()) {
      error = "cannot write 'memory:" + name_ + "': " + disk_->writeFailure_;
      return false;
    }
    std::string& b = node_->bytes;
    // Writing past the end grows the file and zero-fills the gap: with 4 bytes present, 2 bytes
    // written at offset 6 give size 8, with bytes 4 and 5 zero. The replace below needs the range
    // to exist already.
    if (offset + bytes.size() > b.size()) b.resize(static_cast<std::size_t>(offset + bytes.size()), '\0');
    b.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    // The counter is raised before it is stored, so the disk's stamp equals that of its newest
    // write, and a sync that reads it covers this write.
    node_->writes.push_back({offset, bytes.size(), ++disk_->stamp_});
    return true;
  }

  // Works in two locked sections with the hook between them, so writes and other syncs can happen
  // while this one is in progress.
  bool Sync(std::string& error) override {
    std::string snapshot;
    std::uint64_t stamp;
    std::function<void()> hook;
    {
      // Bytes and stamp must be taken under one lock. Otherwise a write could slip in between and
      // be counted as synced without being in the snapshot.
      std::lock_guard lock(disk_->mutex_);
      snapshot = node_->bytes;
      stamp = disk_->stamp_;
      hook = disk_->syncHook_;
    }
    // The mutex is not recursive, so a hook that calls back into the disk would deadlock if the
    // lock were still held here.
    if (hook) hook();
    std::lock_guard lock(disk_->mutex_);
    // Tested after the hook, so a failure set by the hook applies to this sync. On failure the
    // synced bytes and the pending writes stay as they were.
    if (!disk_->syncFailure_.empty()) {
      error = "cannot flush 'memory:" + name_ + "': " + disk_->syncFailure_;
      return false;
    }
    // Overlapping syncs may finish out of order. If one took stamp 3 and another stamp 5 finished
    // first, 3 > 5 is false and the older snapshot does not overwrite the newer one.
    if (stamp > node_->durableStamp) {
      node_->durable = std::move(snapshot);
      node_->durableStamp = stamp;
      // Writes that arrived after the snapshot stay listed: with a snapshot at stamp 4, a write
      // stamped 5 is still pending.
      std::erase_if(node_->writes, [&](const MemorySaveDisk::Write& w) { return w.stamp <= stamp; });
    }
    ++disk_->syncs_;
    return true;
  }

 private:
  std::shared_ptr<MemorySaveDisk> disk_;
  std::shared_ptr<MemorySaveDisk::Node> node_;
  std::string name_;
};

// ---- MemorySaveDisk

std::optional<std::string> MemorySaveDisk::Get(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return it->second->bytes;
}

// Installs a new node instead of editing the old one, so handles already open do not see the new
// bytes.
void MemorySaveDisk::Put(const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  auto node = std::make_shared<Node>();
  // The copy has to come before the move below, which empties the parameter.
  node->durable = bytes;
  node->bytes = std::move(bytes);
  node->durableStamp = stamp_;
  files_[name] = std::move(node);
}

void MemorySaveDisk::Remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  files_.erase(name);
}

std::vector<std::string> MemorySaveDisk::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, node] : files_) names.push_back(name);
  return names;
}

void MemorySaveDisk::SetWriteFailure(std::string message) {
  std::lock_guard lock(mutex_);
  writeFailure_ = std::move(message);
}

void MemorySaveDisk::SetOpenFailure(std::string message) {
  std::lock_guard lock(mutex_);
  openFailure_ = std::move(message);
}

void MemorySaveDisk::SetSyncFailure(std::string message) {
  std::lock_guard lock(mutex_);
  syncFailure_ = std::move(message);
}

void MemorySaveDisk::SetSyncHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  syncHook_ = std::move(hook);
}

int MemorySaveDisk::SyncCount() const {
  std::lock_guard lock(mutex_);
  return syncs_;
}

// For example, synced "abcd" and a pending write of 4 bytes at offset 2 give a 6-byte image: "ab"
// followed by 4 garbage bytes.
std::optional<std::string> MemorySaveDisk::PowerLossImage(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  const Node& node = *it->second;
  std::string image = node.durable;
  std::size_t size = std::max(image.size(), node.bytes.size());
  image.resize(size, '\0');
  for (const Write& w : node.writes) {
    for (std::uint64_t i = w.offset; i < w.offset + w.length && i < size; ++i) {
      // The garbage depends on the position alone, so the same pending writes give the same image
      // each time. Offset 0 gives 0xA5 and offset 1 gives 0xA5 ^ 0x83 = 0x26.
      image[static_cast<std::size_t>(i)] = static_cast<char>(0xA5 ^ (i * 131));
    }
  }
  return image;
}

// ---- MemorySaveBackend

MemorySaveBackend::MemorySaveBackend(std::shared_ptr<MemorySaveDisk> disk) : disk_(std::move(disk)) {}

// A missing file sets the status and leaves the error text alone; an injected open failure is
// reported first, whether or not the file exists.
std::unique_ptr<SaveFile> MemorySaveBackend::Open(std::string_view name, SaveOpenStatus& status, std::string& error) {
  std::lock_guard lock(disk_->mutex_);
  if (!disk_->openFailure_.empty()) {
    status = SaveOpenStatus::Failed;
    error = "cannot open '" + Describe(name) + "': " + disk_->openFailure_;
    return nullptr;
  }
  auto it = disk_->files_.find(std::string(name));
  if (it == disk_->files_.end()) {
    status = SaveOpenStatus::Missing;
    return nullptr;
  }
  status = SaveOpenStatus::Opened;
  return std::make_unique<MemorySaveFile>(disk_, it->second, std::string(name));
}

std::unique_ptr<SaveFile> MemorySaveBackend::Replace(std::string_view name, std::string_view bytes, std::string& error) {
  std::lock_guard lock(disk_->mutex_);
  if (!disk_->writeFailure_.empty()) {
    error = "cannot create '" + Describe(name) + "': " + disk_->writeFailure_;
    return nullptr;
  }
  // A fresh node leaves older handles on the previous contents. It starts out as synced, with no
  // pending writes, though the sync count does not rise.
  auto node = std::make_shared<MemorySaveDisk::Node>();
  node->bytes = std::string(bytes);
  node->durable = node->bytes;
  node->durableStamp = disk_->stamp_;
  disk_->files_[std::string(name)] = node;
  return std::make_unique<MemorySaveFile>(disk_, std::move(node), std::string(name));
}

// Stores the bytes passed in, not those on the disk, so the named file need not exist.
bool MemorySaveBackend::CopyAside(std::string_view name, std::string_view bytes, std::string& asideName,
                                  std::string& error) {
  std::lock_guard lock(disk_->mutex_);
  if (!disk_->writeFailure_.empty()) {
    error = "cannot copy '" + Describe(name) + "': " + disk_->writeFailure_;
    return false;
  }
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = DamagedSaveName(name, n);
    // Takes the first free number and leaves earlier copies alone: with copies 1 and 2 present,
    // the new one is number 3.
    if (disk_->files_.count(aside)) continue;
    auto node = std::make_shared<MemorySaveDisk::Node>();
    node->bytes = std::string(bytes);
    node->durable = node->bytes;
    disk_->files_[aside] = std::move(node);
    asideName = aside;
    return true;
  }
  error = "too many damaged copies of '" + Describe(name) + "' already";
  return false;
}

// Both names share one node afterwards, so a write through either shows under both until Replace
// or Put gives one of them a new node.
bool MemorySaveBackend::LinkAside(std::string_view name, std::string& asideName, std::string& error) {
  std::lock_guard lock(disk_->mutex_);
  auto it = disk_->files_.find(std::string(name));
  if (it == disk_->files_.end()) {
    error = "cannot rename '" + Describe(name) + "': no such file";
    return false;
  }
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = DamagedSaveName(name, n);
    if (disk_->files_.count(aside)) continue;
    disk_->files_[aside] = it->second;  // one file, two names
    asideName = aside;
    return true;
  }
  error = "too many damaged copies of '" + Describe(name) + "' already";
  return false;
}

}  // namespace tarmac
