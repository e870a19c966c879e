#include "platform/save/store.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/save/bytes.h"
#include "platform/save/native_backend.h"

namespace tarmac {

using namespace savebytes;

namespace {
using L = SaveFileLayout;
}  // namespace

SaveStore::SaveStore(std::unique_ptr<SaveBackend> backend, SaveStoreOptions options)
    : backend_(std::move(backend)), options_(options) {
  flusher_ = std::make_unique<SaveFlusher>(options_.backgroundFlush && backend_->SupportsBackgroundSync(),
                                           options_.flushInterval);
  seenNews_ = ~std::uint64_t{0};
}

// Silent: the shared store ends during static destruction, when the log may be gone already.
// A game that wants close-time errors reported calls Flush first.
SaveStore::~SaveStore() {
  flusher_->Flush();
  flusher_.reset();
}

SaveStore& SaveStore::Shared() {
  static SaveStore store(MakeDefaultSaveBackend());
  return store;
}

void SaveStore::SetDirectory(std::string_view directory) {
  Shared().SetBackend(std::make_unique<NativeSaveBackend>(ResolveSaveDirectory(directory)));
}

void SaveStore::SetBackend(std::unique_ptr<SaveBackend> backend) {
  CloseAll();
  flusher_.reset();
  backend_ = std::move(backend);
  folderInUse_ = false;
  lockTried_ = false;
  flusher_ = std::make_unique<SaveFlusher>(options_.backgroundFlush && backend_->SupportsBackgroundSync(),
                                           options_.flushInterval);
}

void SaveStore::CloseAll() {
  Flush();
  for (auto& state : files_) {
    if (state->sync) flusher_->Retire(*state->sync);
  }
  files_.clear();
}

// ---- saving and loading

bool SaveStore::Save(std::string_view key, const SaveRecord& record, std::string_view file) {
  return Store(key, file, [](const void* r, std::string& out) { static_cast<const SaveRecord*>(r)->EncodeTo(out); },
               &record);
}

bool SaveStore::SaveEncoded(std::string_view key, std::string_view encodedRecord, std::string_view file) {
  if (!IsWellFormedSaveRecord(encodedRecord)) {
    Log::Error("refused to save a malformed record under \"" + PrintableText(key) + "\" in save file \"" +
               PrintableText(file) + "\"");
    return false;
  }
  return Store(key, file, &AppendBytes, &encodedRecord);
}

// Bytes given as they are: they may lie in a file's image (a record just loaded), so they are
// never encoded in place there.
void SaveStore::AppendBytes(const void* bytes, std::string& out) { out.append(*static_cast<const std::string_view*>(bytes)); }

void SaveStore::Keep(FileState& state, const std::vector<SaveEntry>& entries) {
  state.image.assign(L::kHeaderSize, '\0');
  state.kept.clear();
  PutU32(state.image, static_cast<std::uint32_t>(entries.size()));
  for (const SaveEntry& e : entries) {
    PutU32(state.image, static_cast<std::uint32_t>(e.key.size()));
    state.image.append(e.key);
    PutU32(state.image, static_cast<std::uint32_t>(e.record.size()));
    state.kept.push_back({e.key, static_cast<std::uint32_t>(state.image.size()), static_cast<std::uint32_t>(e.record.size())});
    state.image.append(e.record);
  }
}

bool SaveStore::Store(std::string_view key, std::string_view file, Encoder encode, const void* context) {
  FileState& state = State(file);
  // It is kept in memory first: whatever happens to the file, this run goes on with it.
  auto found = std::find_if(state.kept.begin(), state.kept.end(), [&](const Kept& k) { return k.key == key; });
  if (found != state.kept.end() && found + 1 == state.kept.end() && encode != &AppendBytes) {
    // The last key (the only one, for the game's progress): its record is encoded again right
    // where it lies in the image, which stays as it is before it.
    state.image.resize(found->at);
    encode(context, state.image);
    found->size = static_cast<std::uint32_t>(state.image.size() - found->at);
    SetU32(state.image, found->at - 4, found->size);
  } else {
    // The file's next image, built once: room for the slot header, then the payload, this
    // key's record encoded in its place and every other key's copied over.
    if (found == state.kept.end()) state.kept.push_back({std::string(key), 0, 0});
    image_.assign(L::kHeaderSize, '\0');
    PutU32(image_, static_cast<std::uint32_t>(state.kept.size()));
    for (Kept& k : state.kept) {
      PutU32(image_, static_cast<std::uint32_t>(k.key.size()));
      image_.append(k.key);
      const std::size_t lengthAt = image_.size();
      PutU32(image_, 0);
      const std::size_t at = image_.size();
      if (k.key == key) encode(context, image_);
      else image_.append(state.image, k.at, k.size);
      k.at = static_cast<std::uint32_t>(at);
      k.size = static_cast<std::uint32_t>(image_.size() - at);
      SetU32(image_, lengthAt, k.size);
    }
    state.image.swap(image_);
  }
  if (!SavingEnabled()) return false;  // said once, when it was decided
  std::string error;
  bool ok = false;
  switch (state.mode) {
    case Mode::Refused:
    case Mode::Unavailable:
      return false;  // reported when the file was first used
    case Mode::NoFile:
      ok = WriteNewFile(state, error);
      break;
    case Mode::Open:
      ok = WriteSlot(state, error);
      break;
  }
  if (!ok) ++failedWrites_;
  ReportWrite(state, ok, error);
  if (flusher_->news() != seenNews_) ReportSyncErrors();  // only when a sync ended since
  return ok;
}

SaveRecord SaveStore::Load(std::string_view key, std::string_view file, const SaveRecord& defaultRecord) {
  std::optional<std::string_view> encoded = FindEncoded(key, file);
  return encoded ? SaveRecord::Merge(defaultRecord, *encoded) : defaultRecord;
}

std::optional<std::string_view> SaveStore::FindEncoded(std::string_view key, std::string_view file) {
  FileState& state = State(file);
  for (const Kept& k : state.kept) {
    if (k.key == key) return std::string_view(state.image).substr(k.at, k.size);
  }
  return std::nullopt;
}

std::vector<const std::string*> SaveStore::FindOlderEncoded(std::string_view key, std::string_view file) {
  std::vector<const std::string*> out;
  for (const auto& copy : State(file).older)
    for (const SaveEntry& e : copy)
      if (e.key == key) out.push_back(&e.record);
  return out;
}

void SaveStore::RequestFlush() {
  flusher_->RequestFlush();
  ReportSyncErrors();
}

bool SaveStore::Flush() {
  bool ok = flusher_->Flush();
  ReportSyncErrors();
  return ok;
}

// ---- opening

SaveStore::FileState& SaveStore::State(std::string_view file) {
  for (auto& state : files_) {
    if (state->name == file) return *state;
  }
  files_.push_back(std::make_unique<FileState>());
  FileState& state = *files_.back();
  state.name = std::string(file);
  OpenState(state);
  return state;
}

void SaveStore::OpenState(FileState& state) {
  std::string why;
  if (!IsPlainSaveName(state.name, &why)) {
    Log::Error("save file name \"" + PrintableText(state.name) + "\" refused: " + why +
               "; what is saved under it is kept in memory only");
    state.mode = Mode::Refused;
    return;
  }
  if (!lockTried_) {
    lockTried_ = true;
    std::string folder;
    if (backend_->Lock(folder) == SaveLockStatus::InUse) {
      folderInUse_ = true;
      Log::Error("save folder '" + folder +
                 "' in use by another process; this run plays without saving (close the other one to keep progress)");
    }
  }
  const std::string where = backend_->Describe(state.name);
  auto unavailable = [&](const std::string& error) {
    Log::Error("cannot read save file '" + where + "' (" + error +
               "); the file is left untouched and progress is kept in memory");
    state.mode = Mode::Unavailable;
  };
  SaveOpenStatus status = SaveOpenStatus::Failed;
  std::string error;
  std::unique_ptr<SaveFile> file = backend_->Open(state.name, status, error);
  if (status == SaveOpenStatus::Missing) {
    state.mode = SavingEnabled() ? Mode::NoFile : Mode::Unavailable;
    return;
  }
  if (status == SaveOpenStatus::NotAFile) {
    SaveFileScan scan;
    scan.damaged = true;
    scan.problem = error;
    return RecoverDamaged(state, nullptr, {}, std::move(scan), true);
  }
  if (status != SaveOpenStatus::Opened || !file) return unavailable(error);
  std::string bytes;
  switch (file->Read(bytes, L::kMaxFileSize, error)) {
    case SaveReadStatus::Failed:
      return unavailable(error);
    case SaveReadStatus::TooLarge: {
      // Its slots lie at the start; whatever follows them is junk.
      SaveFileScan scan = ScanSaveFile(bytes);
      scan.damaged = true;
      scan.problem = scan.problem.empty() ? "too large to be a save file" : "too large to be a save file; " + scan.problem;
      return RecoverDamaged(state, std::move(file), bytes, std::move(scan), true);
    }
    case SaveReadStatus::Read:
      break;
  }
  SaveFileScan scan = ScanSaveFile(bytes);
  if (scan.damaged) return RecoverDamaged(state, std::move(file), bytes, std::move(scan), false);
  UseFile(state, std::move(file), scan);
}

void SaveStore::UseFile(FileState& state, std::unique_ptr<SaveFile> file, const SaveFileScan& scan) {
  Keep(state, scan.entries);
  state.older = scan.older;
  state.slotSize = scan.slotSize;
  for (int i = 0; i < L::kSlotCount; ++i) {
    state.slotSequence[i] = scan.slots[i].state == SaveSlotState::Valid ? scan.slots[i].sequence : 0;
  }
  state.sequence = std::max(state.sequence, scan.maxSequence);
  auto sync = std::make_shared<SaveSyncState>();
  sync->file = std::shared_ptr<SaveFile>(std::move(file));
  sync->newest = scan.newest;
  // The newest copy was on the device, or is on its way there; it stays untouched until a sync
  // of this run has put a newer one there.
  sync->durable = scan.newest;
  state.sync = sync;
  flusher_->Track(std::move(sync));
  state.mode = Mode::Open;
}

void SaveStore::RecoverDamaged(FileState& state, std::unique_ptr<SaveFile> file, const std::string& bytes,
                               SaveFileScan scan, bool partial) {
  const std::string where = backend_->Describe(state.name);
  const bool recovered = scan.newest >= 0;
  Keep(state, scan.entries);
  state.older = scan.older;
  state.sequence = std::max(state.sequence, scan.maxSequence);
  if (!SavingEnabled()) {
    Log::Warning("save file '" + where + "' is damaged (" + scan.problem + "); " +
                 (recovered ? "loaded its newest intact copy" : "starting from the default values") +
                 "; left as it is, since this run does not save");
    state.mode = Mode::Unavailable;
    return;
  }

  // Keep the damaged bytes: a copy beside the file, or the file itself under a second name when
  // there is no room for a copy (or the bytes are not all read). With no room, a file whose
  // intact copy is all there stays in place instead. Either way the damaged file keeps its name
  // until the clean one replaces it, so a write that fails leaves it to recover next time.
  std::string aside, copyError, moveError;
  bool kept = !partial && backend_->CopyAside(state.name, bytes, aside, copyError);
  bool inPlace = false;
  if (!kept) {
    const bool whole = std::none_of(scan.slots.begin(), scan.slots.end(),
                                    [](const SaveSlotInfo& s) { return s.state == SaveSlotState::Missing; });
    if (recovered && whole && !partial) {
      inPlace = true;
    } else {
      file.reset();
      kept = backend_->LinkAside(state.name, aside, moveError);
    }
  }

  std::string message = "save file '" + where + "' is damaged (" + scan.problem + "); ";
  message += recovered ? "loaded its newest intact copy (save " + std::to_string(scan.maxSequence) + ")"
                       : "starting from the default values";
  if (kept) message += "; the damaged file is kept as '" + backend_->Describe(aside) + "'";
  Log::Warning(message);

  if (inPlace) {
    Log::Error("could not keep a copy of the damaged save file '" + where + "' (" + copyError +
               "); going on with it, its damaged slots are overwritten first");
    UseFile(state, std::move(file), scan);
    return;
  }
  if (!kept) {
    std::string error = copyError.empty() ? moveError : moveError.empty() ? copyError : copyError + "; " + moveError;
    Log::Error("could not keep the damaged save file '" + where + "' aside (" + error +
               "); it is left untouched and progress is kept in memory");
    state.mode = Mode::Unavailable;
    return;
  }
  // The damaged bytes are safe: a clean file takes their place, so the next start loads the
  // recovered record (or nothing) without a warning.
  file.reset();
  state.mode = Mode::NoFile;
  std::string error;
  ReportWrite(state, WriteNewFile(state, error), error);
}

// ---- writing

bool SaveStore::WriteNewFile(FileState& state, std::string& error) {
  if (state.image.size() < L::kHeaderSize) Keep(state, {});
  const std::string_view payload = std::string_view(state.image).substr(L::kHeaderSize);
  if (L::kHeaderSize + payload.size() > L::kMaxSlotSize) {
    error = "the records take " + std::to_string(payload.size()) + " bytes, more than a save file holds";
    return false;
  }
  const std::uint32_t slotSize = std::max(state.slotSize, SaveSlotSizeFor(payload.size()));
  const std::uint64_t sequence = ++state.sequence;
  std::unique_ptr<SaveFile> file = backend_->Replace(state.name, BuildSaveFile(slotSize, sequence, payload), error);
  if (!file) return false;
  if (state.sync) flusher_->Retire(*state.sync);
  auto sync = std::make_shared<SaveSyncState>();
  sync->file = std::shared_ptr<SaveFile>(std::move(file));
  sync->newest = 0;
  sync->durable = 0;  // Replace put it on the device
  state.sync = sync;
  flusher_->Track(std::move(sync));
  state.slotSize = slotSize;
  state.slotSequence = {sequence, 0, 0, 0};
  state.mode = Mode::Open;
  return true;
}

bool SaveStore::WriteSlot(FileState& state, std::string& error) {
  if (state.image.size() > state.slotSize) return WriteNewFile(state, error);  // outgrew its slots

  std::lock_guard lock(flusher_->mutex());
  SaveSyncState& sync = *state.sync;
  // Never the newest record (a crash mid-write must leave it whole), nor what is on the device
  // or on its way there (a power cut must leave that whole). Four slots always leave one.
  int target = -1;
  for (int i = 0; i < L::kSlotCount; ++i) {
    if (i == sync.newest || i == sync.candidate || i == sync.durable) continue;
    if (target < 0 || state.slotSequence[i] < state.slotSequence[target]) target = i;
  }
  // A sequence number is never used twice, even when its write failed half way.
  const std::uint64_t sequence = ++state.sequence;
  SealSaveSlot(state.image, target, state.slotSize, sequence, SaveSlotKind::Records);  // the one CRC
  if (!sync.file->WriteAt(std::uint64_t{state.slotSize} * static_cast<std::uint64_t>(target), state.image, error)) {
    state.slotSequence[target] = 0;
    return false;
  }
  state.slotSequence[target] = sequence;
  sync.newest = target;
  flusher_->MarkDirtyLocked(sync);
  return true;
}

// ---- reporting

void SaveStore::ReportWrite(FileState& state, bool ok, const std::string& error) {
  if (!ok && !state.writeFailureReported) {
    state.writeFailureReported = true;
    Log::Error("cannot write save file '" + backend_->Describe(state.name) + "' (" + error +
               "); progress is kept in memory until it can be written");
  } else if (ok && state.writeFailureReported) {
    state.writeFailureReported = false;
    Log::Info("save file '" + backend_->Describe(state.name) + "' is written again");
  }
}

void SaveStore::ReportSyncErrors() {
  seenNews_ = flusher_->news();
  std::vector<std::pair<std::string, std::string>> failures;
  std::vector<std::string> recovered;
  std::string threadError;
  {
    std::lock_guard lock(flusher_->mutex());
    threadError = flusher_->TakeStartErrorLocked();
    for (auto& state : files_) {
      SaveSyncState* sync = state->sync.get();
      if (!sync) continue;
      if (!sync->error.empty()) {
        // Once per failing stretch: the flusher tries again every interval.
        if (!state->syncFailureReported) failures.emplace_back(state->name, sync->error);
        state->syncFailureReported = true;
        sync->error.clear();
      } else if (state->syncFailureReported && sync->syncsDone > 0 && !sync->lastSyncFailed && !sync->syncing) {
        state->syncFailureReported = false;
        recovered.push_back(state->name);
      }
    }
  }
  if (!threadError.empty()) {
    Log::Warning("save files are flushed only when the game pauses or closes: no flusher thread (" + threadError + ")");
  }
  for (auto& [name, error] : failures) {
    Log::Error("save file '" + backend_->Describe(name) + "' could not be flushed to the device (" + error +
               "); the latest saves may not survive a power cut");
  }
  for (auto& name : recovered) Log::Info("save file '" + backend_->Describe(name) + "' is flushed again");
}

}  // namespace tarmac
