// Save files in a folder of the local file system (POSIX). The folder is created (mode 0700)
// on first use; files are created with mode 0600 through a temporary "<name>.tmp" that is
// synced and renamed into place, and rewritten in place with positioned writes afterwards.
// Links are never followed: a save file that is a symbolic link is reported as NotAFile, and a
// link at the temporary name is removed, not written through. One process writes a folder at a
// time: Lock takes an advisory lock (flock) on "<folder>/.tarmac-lock", held while the backend
// lives.
// Sync may run on another thread than the writes (fdatasync of a descriptor is safe alongside
// pwrite on it).
//
//   tarmac::NativeSaveBackend backend(tarmac::ResolveSaveDirectory(saveDirFlag));
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/save/backend.h"

namespace tarmac {

// The save folder: `explicitDir` when not empty (the tool's --save-dir), else $TARMAC_SAVE_DIR,
// else $XDG_DATA_HOME/tarmac (only an absolute XDG_DATA_HOME counts), else
// $HOME/.local/share/tarmac. Empty when none of them is set. `getenv` reads the environment
// (tests pass their own).
std::string ResolveSaveDirectory(std::string_view explicitDir,
                                 const std::function<const char*(const char*)>& getenv = {});

class NativeSaveBackend : public SaveBackend {
 public:
  // An empty folder makes every operation fail with a message saying how to choose one.
  explicit NativeSaveBackend(std::string directory);
  ~NativeSaveBackend() override;
  NativeSaveBackend(const NativeSaveBackend&) = delete;
  NativeSaveBackend& operator=(const NativeSaveBackend&) = delete;

  static constexpr const char* kLockName = ".tarmac-lock";

  const std::string& directory() const { return directory_; }
  std::string PathOf(std::string_view name) const;

  std::string Describe(std::string_view name) const override { return PathOf(name); }
  std::unique_ptr<SaveFile> Open(std::string_view name, SaveOpenStatus& status, std::string& error) override;
  std::unique_ptr<SaveFile> Replace(std::string_view name, std::string_view bytes, std::string& error) override;
  bool CopyAside(std::string_view name, std::string_view bytes, std::string& asideName, std::string& error) override;
  bool LinkAside(std::string_view name, std::string& asideName, std::string& error) override;
  bool SupportsBackgroundSync() const override { return true; }
  SaveLockStatus Lock(std::string& where) override;

 private:
  bool HaveDirectory(std::string& error) const;
  bool MakeDirectory(std::string& error) const;

  std::string directory_;
  int lockFd_ = -1;
};

}  // namespace tarmac
