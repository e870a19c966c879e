// Where save files are kept: the interface between the save store and a device's storage (a
// folder natively, local storage in the browser, memory in tests), and the rule every backend
// shares for file names. The store owns its backend and the files it opens.
// Threading: the store calls everything on the game's thread, except SaveFile::Sync, which its
// flusher may call from its own thread while the game's thread writes the same file; a backend
// that allows this says so in SupportsBackgroundSync.
//
//   auto backend = std::make_unique<tarmac::NativeSaveBackend>("/home/me/.local/share/tarmac");
//   tarmac::SaveStore store(std::move(backend));
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarmac {

enum class SaveReadStatus { Read, TooLarge, Failed };

// One open save file.
class SaveFile {
 public:
  virtual ~SaveFile() = default;
  // The whole file; TooLarge when it holds more than `limit` bytes (`bytes` then holds its first
  // `limit` bytes, where intact slots may still be found).
  virtual SaveReadStatus Read(std::string& bytes, std::uint64_t limit, std::string& error) = 0;
  // One positioned write, without waiting for the device.
  virtual bool WriteAt(std::uint64_t offset, std::string_view bytes, std::string& error) = 0;
  // Returns once everything written so far is on the device. May run on the flusher's thread.
  virtual bool Sync(std::string& error) = 0;
};

// NotAFile: something that is not a file to read stands under the name (a symbolic link, never
// followed); the store treats it as a damaged file.
enum class SaveOpenStatus { Opened, Missing, NotAFile, Failed };

// Whether this process has the save folder to itself (SaveBackend::Lock).
enum class SaveLockStatus {
  Held,        // taken (or already held) by this backend
  InUse,       // another process holds it: this one must not write
  Unsupported  // no lock here (no folder yet that can hold one, or a backend without locks)
};

class SaveBackend {
 public:
  virtual ~SaveBackend() = default;
  // Where the named file is, for messages ("/home/me/.local/share/tarmac/PersistData").
  virtual std::string Describe(std::string_view name) const = 0;
  // Opens an existing file for reading and, where allowed, writing. Missing when there is none.
  virtual std::unique_ptr<SaveFile> Open(std::string_view name, SaveOpenStatus& status, std::string& error) = 0;
  // Puts a complete file under `name`, on the device, in one step that a crash cannot leave half
  // done (the old file, if any, stays whole until the new one is), and opens it. Null on failure.
  virtual std::unique_ptr<SaveFile> Replace(std::string_view name, std::string_view bytes, std::string& error) = 0;
  // Keeps `bytes` under a new name beside `name` ("<name>.damaged-<n>", the first n not taken);
  // never overwrites anything. Sets `asideName` to where they went.
  virtual bool CopyAside(std::string_view name, std::string_view bytes, std::string& asideName, std::string& error) = 0;
  // Gives the file itself such a second name, keeping the first (for when there is no room for a
  // copy): the next Replace of `name` then leaves the damaged bytes under the second name only,
  // and a Replace that fails leaves both names as they were. A backend that cannot give a file
  // two names renames it.
  virtual bool LinkAside(std::string_view name, std::string& asideName, std::string& error) = 0;
  // Takes the advisory lock that keeps two processes from writing one save folder; held until
  // the backend is destroyed. `where` names what is locked, for messages.
  virtual SaveLockStatus Lock(std::string& where) { (void)where; return SaveLockStatus::Unsupported; }
  // True when SaveFile::Sync may run on another thread than the writes.
  virtual bool SupportsBackgroundSync() const = 0;
};

// True when `name` is a plain file name that stays inside the save folder: not empty, not "."
// or "..", no '/', '\\' or NUL, and at most kMaxSaveNameLength bytes. Otherwise sets `why`.
bool IsPlainSaveName(std::string_view name, std::string* why = nullptr);
inline constexpr std::size_t kMaxSaveNameLength = 200;

// "<name>.damaged-<n>": where damaged copies of a file go.
std::string DamagedSaveName(std::string_view name, int n);
inline constexpr int kMaxDamagedCopies = 10000;

// The backend for this build: the save folder natively (see ResolveSaveDirectory), memory in the
// browser build until its local-storage backend is installed.
std::unique_ptr<SaveBackend> MakeDefaultSaveBackend();

}  // namespace tarmac
