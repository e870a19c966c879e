/*
 * Keeps save files in a POSIX folder, using positioned reads and writes on descriptors. A new file
 * is written under a temporary name, synced, renamed into place and followed by a sync of the
 * folder, and the same descriptor then serves later writes in place. Damaged files are set aside
 * under the first free numbered name, by copy or by hard link. The operations first check that a
 * folder is configured, and Replace and Lock also create it. System errors are turned into text
 * that names the path.
 */
#include "platform/save/native_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace tarmac {

namespace {

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string Failure(const char* what, const std::string& path, int err) {
  return std::string(what) + " '" + path + "': " + ErrnoText(err);
}

// A single pwrite may store less than asked, so this goes on with the rest: if 4 of 10 bytes at
// offset 100 are taken, the next call writes 6 at offset 104. `err` is set only on failure, and
// part of the range may have been written by then.
bool WriteAll(int fd, std::uint64_t offset, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    // No progress and no error would repeat forever, so it is treated as an I/O error.
    if (n == 0) {
      err = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Returns 0 or the error number. Passing it as a value keeps it intact when the caller closes or
// unlinks before reporting.
int SyncFd(int fd) {
  int rc;
  do {
#if defined(__APPLE__)
    rc = ::fsync(fd);
#else
    // fdatasync may skip metadata such as timestamps, but it flushes a changed file size, which is
    // needed to read appended data back.
    rc = ::fdatasync(fd);
#endif
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// Makes a rename or a new file in `dir` last through a power cut. Best effort: some file
// systems cannot sync a folder, and the file's own data is already on the device.
void SyncDirectory(const std::string& dir) {
#ifdef O_DIRECTORY
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
#else
  (void)dir;
#endif
}

// lstat looks at the link itself, so a dangling link counts as a taken name. An error other than
// ENOENT also counts as taken, since the rename that relies on this would overwrite whatever is
// there.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Owns the descriptor and closes it on destruction. The descriptor follows the file, not the name,
// so a later Replace of the same name does not redirect an open handle.
class NativeSaveFile final : public SaveFile {
 public:
  NativeSaveFile(int fd, std::string path, bool writable) : fd_(fd), path_(std::move(path)), writable_(writable) {}
  ~NativeSaveFile() override { ::close(fd_); }

  SaveReadStatus Read(std::string& bytes, std::uint64_t limit, std::string& error) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      error = Failure("cannot read", path_, errno);
      return SaveReadStatus::Failed;
    }
    // A file past the limit is read up to it: its slots lie at the start.
    const bool tooLarge = static_cast<std::uint64_t>(st.st_size) > limit;
    bytes.assign(static_cast<std::size_t>(tooLarge ? limit : static_cast<std::uint64_t>(st.st_size)), '\0');
    std::size_t got = 0;
    // pread can return fewer bytes than asked, so reading continues from `got` until the buffer is
    // full or the file ends.
    while (got < bytes.size()) {
      ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = Failure("cannot read", path_, errno);
        return SaveReadStatus::Failed;
      }
      if (n == 0) break;  // shrank while read: what is there is the file
      got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero fill that was not overwritten when the file turned out shorter than fstat
    // said.
    bytes.resize(got);
    return tooLarge ? SaveReadStatus::TooLarge : SaveReadStatus::Read;
  }

  bool WriteAt(std::uint64_t offset, std::string_view bytes, std::string& error) override {
    // The descriptor is read-only here, and pwrite would report a bad descriptor. EACCES tells the
    // user the real cause.
    if (!writable_) {
      error = Failure("cannot write", path_, EACCES);
      return false;
    }
    int err = 0;
    if (!WriteAll(fd_, offset, bytes, err)) {
      error = Failure("cannot write", path_, err);
      return false;
    }
    return true;
  }

  bool Sync(std::string& error) override {
    // Nothing can have been written through a read-only handle, so there is nothing to flush.
    if (!writable_) return true;
    if (int err = SyncFd(fd_)) {
      error = Failure("cannot flush", path_, err);
      return false;
    }
    return true;
  }

 private:
  int fd_;
  std::string path_;  // immutable after construction; read by the flusher for messages
  bool writable_;
};

}  // namespace

std::string ResolveSaveDirectory(std::string_view explicitDir, const std::function<const char*(const char*)>& getenv) {
  auto env = [&](const char* name) -> std::string {
    // An empty function means the process environment. Unset variables become empty strings, so
    // unset and empty are treated alike below.
    const char* v = getenv ? getenv(name) : std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  if (!explicitDir.empty()) return std::string(explicitDir);
  if (std::string dir = env("TARMAC_SAVE_DIR"); !dir.empty()) return dir;
  // A relative value is skipped and the search goes on: XDG_DATA_HOME=data with HOME=/home/user
  // gives /home/user/.local/share/tarmac.
  if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/tarmac";
  if (std::string home = env("HOME"); !home.empty()) return home + "/.local/share/tarmac";
  return {};
}

// Trailing slashes go so that joined paths have one separator: "/saves//" becomes "/saves". The
// size test keeps "/" itself.
NativeSaveBackend::NativeSaveBackend(std::string directory) : directory_(std::move(directory)) {
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

// With no folder this gives the bare name, which still serves for messages; the file operations
// stop at HaveDirectory before using such a path.
std::string NativeSaveBackend::PathOf(std::string_view name) const {
  if (directory_.empty()) return std::string(name);
  return directory_ + "/" + std::string(name);
}

bool NativeSaveBackend::HaveDirectory(std::string& error) const {
  if (!directory_.empty()) return true;
  error = "no folder for save files: set TARMAC_SAVE_DIR, XDG_DATA_HOME or HOME, or pass --save-dir";
  return false;
}

bool NativeSaveBackend::MakeDirectory(std::string& error) const {
  if (!HaveDirectory(error)) return false;
  // Each missing folder on the way, parents first.
  for (std::size_t at = 1; at <= directory_.size(); ++at) {
    // Stops at each slash and at the end. For "/a/b" the parts are "/a" (at 2) and "/a/b" (at 4);
    // starting at 1 skips the leading slash, so no empty path is made.
    if (at != directory_.size() && directory_[at] != '/') continue;
    std::string part = directory_.substr(0, at);
    if (::mkdir(part.c_str(), 0700) == 0) continue;
    int err = errno;
    struct stat st;
    // stat follows links, so a link to a folder is accepted as part of the path. The error was
    // saved above because stat may change errno.
    if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    // Something other than a folder is in the way, and "not a directory" explains that better than
    // "file exists".
    if (err == EEXIST) err = ENOTDIR;
    error = Failure("cannot create the save folder", part, err);
    return false;
  }
  return true;
}

std::unique_ptr<SaveFile> NativeSaveBackend::Open(std::string_view name, SaveOpenStatus& status, std::string& error) {
  if (!HaveDirectory(error)) {
    status = SaveOpenStatus::Failed;
    return nullptr;
  }
  std::string path = PathOf(name);
  bool writable = true;
  // A link is never followed: it could lead the writes anywhere.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // Without write permission, or on a read-only file system, the save can still be read. The
  // handle remembers this and refuses writes.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP) {
      status = SaveOpenStatus::NotAFile;
      error = "'" + path + "' is a symbolic link, not a save file";
      return nullptr;
    }
    // ENOTDIR means that part of the folder path is not a folder, so the file cannot exist there.
    // Unlike the memory backend, a missing file also gets an error text here.
    status = (err == ENOENT || err == ENOTDIR) ? SaveOpenStatus::Missing : SaveOpenStatus::Failed;
    error = Failure("cannot open", path, err);
    return nullptr;
  }
  struct stat st;
  // Checks the opened descriptor, not the path, so the answer is about the very file that will be
  // used. O_NONBLOCK kept the open from hanging on a FIFO, and it is cleared once the file is
  // known to be regular.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    status = SaveOpenStatus::Failed;
    error = "cannot open '" + path + "': not a regular file";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  status = SaveOpenStatus::Opened;
  return std::make_unique<NativeSaveFile>(fd, path, writable);
}

// The order matters: contents are synced before the rename, so a power cut leaves the old file or
// the complete new one under the name. A failure before the rename leaves the old file untouched.
std::unique_ptr<SaveFile> NativeSaveBackend::Replace(std::string_view name, std::string_view bytes, std::string& error) {
  if (!MakeDirectory(error)) return nullptr;
  std::string path = PathOf(name);
  std::string temp = path + ".tmp";
  // Whatever holds the temporary name (a file left by a crash, a link planted there) goes first;
  // the new file is then made afresh, never through a link.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    error = Failure("cannot remove the old", temp, errno);
    return nullptr;
  }
  // O_EXCL makes the open fail if something took the temporary name again after the unlink.
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Failure("cannot create", temp, errno);
    return nullptr;
  }
  // The error number arrives as an argument, so close and unlink cannot change it before the
  // message is built.
  auto fail = [&](const char* what, const std::string& where, int err) -> std::unique_ptr<SaveFile> {
    ::close(fd);
    ::unlink(temp.c_str());
    error = Failure(what, where, err);
    return nullptr;
  };
  int err = 0;
  if (!WriteAll(fd, 0, bytes, err)) return fail("cannot write", temp, err);
  if ((err = SyncFd(fd)) != 0) return fail("cannot flush", temp, err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename the new file into place at", path, errno);
  SyncDirectory(directory_);
  // The rename moved the name, not the file, so this descriptor already refers to the file in its
  // final place and passes to the handle.
  return std::make_unique<NativeSaveFile>(fd, path, true);
}

// Does not create the folder: if it is missing, the open fails and that error is reported.
bool NativeSaveBackend::CopyAside(std::string_view name, std::string_view bytes, std::string& asideName,
                                  std::string& error) {
  if (!HaveDirectory(error)) return false;
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = DamagedSaveName(name, n);
    std::string path = PathOf(aside);
    // O_EXCL tests and claims the name in one step, so an earlier copy is not overwritten and a
    // taken number moves on to the next.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = Failure("cannot create", path, errno);
      return false;
    }
    int err = 0;
    // The sync runs only after a complete write, and `err` holds the error of whichever step
    // failed. The partial copy is then removed so that it does not use up a number.
    if (!WriteAll(fd, 0, bytes, err) || (err = SyncFd(fd)) != 0) {
      ::close(fd);
      ::unlink(path.c_str());
      error = Failure("cannot write", path, err);
      return false;
    }
    ::close(fd);
    SyncDirectory(directory_);
    asideName = aside;
    return true;
  }
  error = "too many damaged copies of '" + PathOf(name) + "' already";
  return false;
}

// If the file itself is missing, link fails, the aside name is found free, and rename fails too,
// which gives the error. After the rename fallback the first name is gone until Replace writes it
// again.
bool NativeSaveBackend::LinkAside(std::string_view name, std::string& asideName, std::string& error) {
  if (!HaveDirectory(error)) return false;
  std::string path = PathOf(name);
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = DamagedSaveName(name, n);
    std::string asidePath = PathOf(aside);
    // A hard link never replaces an existing name (and links a symbolic link itself, never its
    // target); where links are not supported, rename after checking that the name is free (the
    // folder's lock keeps other processes out).
    if (::link(path.c_str(), asidePath.c_str()) == 0) {
      // both names stay until the store replaces the first
    } else if (errno == EEXIST) {
      continue;
    } else if (Exists(asidePath)) {
      continue;
    } else if (::rename(path.c_str(), asidePath.c_str()) != 0) {
      error = Failure("cannot rename", path, errno);
      return false;
    }
    SyncDirectory(directory_);
    asideName = aside;
    return true;
  }
  error = "too many damaged copies of '" + path + "' already";
  return false;
}

SaveLockStatus NativeSaveBackend::Lock(std::string& where) {
  where = directory_;
  // flock belongs to the open file description, so opening and locking again would conflict with
  // the lock this backend already holds.
  if (lockFd_ >= 0) return SaveLockStatus::Held;
  std::string error;
  if (!MakeDirectory(error)) return SaveLockStatus::Unsupported;  // the writes report why
  // The lock has its own file because Replace puts a new file under the save's name, and a lock on
  // the save would stay with the old one.
  const std::string path = PathOf(kLockName);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return SaveLockStatus::Unsupported;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved before close, which may change errno. EWOULDBLOCK means another holder has the lock;
    // other errors mean that locking does not work here.
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? SaveLockStatus::InUse : SaveLockStatus::Unsupported;
  }
  // The descriptor stays open because closing it would release the lock.
  lockFd_ = fd;
  return SaveLockStatus::Held;
}

NativeSaveBackend::~NativeSaveBackend() {
  if (lockFd_ >= 0) ::close(lockFd_);  // lets the lock go
}

}  // namespace tarmac
