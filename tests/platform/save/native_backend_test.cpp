/*
 * Runs the save store over the native backend on real temporary folders, covering where the folder
 * is, what lands on disk and what happens when writing is impossible. The tests prepare files,
 * links or permissions, open a store, save and load progress, then inspect both the folder and the
 * captured log. The failure tests share one pattern: Save returns false, while the problem is
 * logged once however often it recurs.
 */
#include "platform/save/native_backend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/log.h"
#include "platform/save/file_format.h"
#include "platform/save/store.h"
#include "platform/save/test_support.h"

using namespace tarmac;
using tarmac::testing::Progress;
using tarmac::testing::ProgressLayout;
using tarmac::testing::TempFolder;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// stat follows links, so a link whose target is gone counts as absent, as does any path that
// cannot be reached.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

class NativeSaveTest : public ::testing::Test {
 protected:
  // The console switch is global, so TearDown turns it back on for later tests; messages are still
  // checked through the LogCapture member.
  void SetUp() override { Log::SetConsoleEnabled(false); }
  void TearDown() override { Log::SetConsoleEnabled(true); }
  // Without background flushing, a failed write shows in the return value of Save itself. Every
  // call makes a new store and backend, so reopening a folder proves what was written to disk, not
  // what an earlier store remembered.
  std::unique_ptr<SaveStore> Open(const std::string& dir) {
    SaveStoreOptions o;
    o.backgroundFlush = false;
    return std::make_unique<SaveStore>(std::make_unique<NativeSaveBackend>(dir), o);
  }
  TempFolder temp;
  LogCapture log;
};

TEST(SaveDirectoryTest, TheFolderComesFromTheFlagThenTheEnvironment) {
  // The flag and TARMAC_SAVE_DIR are used exactly as given, even when relative, whereas the later
  // choices get a subfolder: "/xdg" becomes "/xdg/tarmac", and a HOME of "/h" becomes
  // "/h/.local/share/tarmac". With nothing set the result is empty.
  struct Case {
    const char* what;
    std::string flag;
    std::map<std::string, std::string> env;
    std::string expected;
  } cases[] = {
      {"the flag wins", "/flag", {{"TARMAC_SAVE_DIR", "/env"}, {"HOME", "/home/p"}}, "/flag"},
      {"then TARMAC_SAVE_DIR", "", {{"TARMAC_SAVE_DIR", "rel/saves"}, {"XDG_DATA_HOME", "/xdg"}}, "rel/saves"},
      {"then XDG_DATA_HOME", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/tarmac"},
      {"a relative XDG_DATA_HOME is ignored", "", {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/tarmac"},
      {"empty values count as unset", "", {{"TARMAC_SAVE_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/tarmac"},
      {"nothing set", "", {}, ""},
  };
  for (const Case& c : cases) {
    // Stands in for the real getenv, returning null for a missing name but a pointer to an empty
    // string for one set to nothing, so both kinds of unset are tested. The pointers stay valid
    // because they point into the case's own map.
    auto getenv = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ResolveSaveDirectory(c.flag, getenv), c.expected) << c.what;
  }
}

TEST_F(NativeSaveTest, SavesGoToOnePrivateFileInTheFolderWhichIsCreated) {
  const std::string dir = temp / "data/tarmac";
  {
    auto store = Open(dir);
    // Six saves are more than the file has slots, yet the size checked below must still be four
    // blocks.
    for (int n = 1; n <= 6; ++n) ASSERT_TRUE(store->Save("PersistData", Progress::FromCounter(n), "PersistData", ProgressLayout()));
    ASSERT_TRUE(store->Flush());
  }
  struct stat st;
  ASSERT_EQ(::stat((dir + "/PersistData").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4 * SaveFileLayout::kBlockSize);
#ifndef __EMSCRIPTEN__
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
  EXPECT_FALSE(Exists(dir + "/PersistData.tmp"));
  EXPECT_EQ(Open(dir)->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress::FromCounter(6));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NativeSaveTest, ADamagedFileIsKeptBesideTheNewOne) {
  const std::string dir = temp.path();
  WriteFile(dir + "/PersistData", "this is not a save file");
  auto store = Open(dir);
  // Loading alone is enough to trigger the repair: it returns the default, moves the unreadable
  // bytes aside unchanged and leaves a valid file under the old name, before any Save.
  EXPECT_EQ(store->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress{});
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(dir + "/PersistData"));
  EXPECT_EQ(ReadFile(dir + "/PersistData.damaged-1"), "this is not a save file");
  EXPECT_FALSE(ScanSaveFile(ReadFile(dir + "/PersistData")).damaged);
}

TEST_F(NativeSaveTest, AFolderThatCannotBeCreatedIsReportedOnce) {
  // A plain file in the middle of the path makes creating the folder fail for root too, so this
  // test needs no skip.
  WriteFile(temp / "file", "x");  // a file where a folder would have to be
  const std::string dir = temp / "file/saves";
  auto store = Open(dir);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FALSE(store->Save("PersistData", Progress::FromCounter(n), "PersistData", ProgressLayout()));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(temp / "file"));
  // The failed saves are still kept in memory, so the game reads back its latest value, 3.
  EXPECT_EQ(store->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress::FromCounter(3));
}

TEST_F(NativeSaveTest, NoFolderAtAllIsReportedOnceAndTheGameGoesOn) {
  // An empty folder is what ResolveSaveDirectory returns when nothing is set; the error has to
  // name the variable that would set one.
  auto store = Open("");
  EXPECT_FALSE(store->Save("PersistData", Progress::FromCounter(1), "PersistData", ProgressLayout()));
  EXPECT_FALSE(store->Save("PersistData", Progress::FromCounter(2), "PersistData", ProgressLayout()));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("TARMAC_SAVE_DIR"));
}

TEST_F(NativeSaveTest, ARefusedNameWritesNothingOutsideTheFolder) {
  const std::string dir = temp / "inner";
  auto store = Open(dir);
  SaveRecord r;
  r.Set("v", 1);
  // From inside "inner", this name would lead to "escaped" in the temporary folder, which is why
  // the next check looks there.
  EXPECT_FALSE(store->Save("k", r, "../escaped"));
  EXPECT_FALSE(Exists(temp / "escaped"));
  // The name is refused before the folder is created, so not even an empty one is left behind.
  EXPECT_FALSE(Exists(dir));
}

TEST_F(NativeSaveTest, AReadOnlyFileLoadsButIsNotWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string dir = temp.path();
  {
    auto store = Open(dir);
    ASSERT_TRUE(store->Save("PersistData", Progress::FromCounter(1), "PersistData", ProgressLayout()));
  }
  // The first store is closed by now, so the next one has to open a file that its owner may only
  // read.
  ASSERT_EQ(::chmod((dir + "/PersistData").c_str(), 0400), 0);
  auto store = Open(dir);
  EXPECT_EQ(store->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress::FromCounter(1));
  EXPECT_FALSE(store->Save("PersistData", Progress::FromCounter(2), "PersistData", ProgressLayout()));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace

namespace {

TEST_F(NativeSaveTest, AReadOnlyFolderIsReportedOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string dir = temp / "locked";
  // Mode 0500 allows entering and listing the folder but not creating files in it, so here the
  // folder exists and the writes inside it fail.
  ASSERT_EQ(::mkdir(dir.c_str(), 0500), 0);
  auto store = Open(dir);
  EXPECT_FALSE(store->Save("PersistData", Progress::FromCounter(1), "PersistData", ProgressLayout()));
  EXPECT_FALSE(store->Save("PersistData", Progress::FromCounter(2), "PersistData", ProgressLayout()));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(dir));
  ::chmod(dir.c_str(), 0700);
}

}  // namespace

namespace {

// lstat looks at the link itself, where stat would report on the file it points to.
bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(NativeSaveTest, LinksAreNeverFollowed) {
  const std::string dir = temp / "saves";
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  // This file is the target of both links below; if its text ever changes, something was written
  // through a link.
  const std::string outside = temp / "outside";
  WriteFile(outside, "not yours");

  // A save file that is a link: kept aside as a damaged file, a real file takes its name.
  ASSERT_EQ(::symlink(outside.c_str(), (dir + "/PersistData").c_str()), 0);
  {
    auto store = Open(dir);
    // The default result alone would prove little, since the target holds no valid save either;
    // the warning about a symbolic link shows that the link itself was noticed.
    EXPECT_EQ(store->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress{});
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("symbolic link"));
    ASSERT_TRUE(store->Save("PersistData", Progress::FromCounter(1), "PersistData", ProgressLayout()));
  }
  EXPECT_EQ(ReadFile(outside), "not yours");
  EXPECT_FALSE(IsLink(dir + "/PersistData"));
  // The link itself was moved aside, not a copy of what it points to.
  EXPECT_TRUE(IsLink(dir + "/PersistData.damaged-1"));
  EXPECT_EQ(Open(dir)->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress::FromCounter(1));

  // A link at the temporary name is removed, not written through.
  ASSERT_EQ(::symlink(outside.c_str(), (dir + "/Club.tmp").c_str()), 0);
  {
    auto store = Open(dir);
    // The third argument names the file and the first the key in it, so this creates Club while
    // the planted link occupies its temporary name.
    ASSERT_TRUE(store->Save("PersistData", Progress::FromCounter(2), "Club", ProgressLayout()));
  }
  EXPECT_EQ(ReadFile(outside), "not yours");
  EXPECT_FALSE(IsLink(dir + "/Club"));
  EXPECT_EQ(Open(dir)->Load("PersistData", "Club", Progress{}, ProgressLayout()), Progress::FromCounter(2));
}

TEST_F(NativeSaveTest, ASecondProcessOnTheFolderSaysSoAndPlaysWithoutSaving) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node's file system has no advisory locks; the browser build keeps one tab per game instead";
#endif
  const std::string dir = temp / "shared";
  auto first = Open(dir);
  ASSERT_TRUE(first->Save("PersistData", Progress::FromCounter(1), "PersistData", ProgressLayout()));
  const std::string before = ReadFile(dir + "/PersistData");

  // A second store on its own open of the lock file stands for another process.
  auto second = Open(dir);
  // Reading still works while the first store holds the folder; only writing is given up.
  EXPECT_EQ(second->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress::FromCounter(1));
  EXPECT_TRUE(second->FolderInUse());
  EXPECT_FALSE(second->SavingEnabled());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("save folder '" + dir + "' in use by another process"));
  EXPECT_FALSE(second->Save("PersistData", Progress::FromCounter(2), "PersistData", ProgressLayout()));
  // A file the first store never used is refused as well, because the claim covers the whole
  // folder and not single files.
  EXPECT_FALSE(second->Save("PersistData", Progress::FromCounter(3), "Club", ProgressLayout()));
  // The second store keeps its own change in memory and returns 2, although the file on disk still
  // holds 1.
  EXPECT_EQ(second->Load("PersistData", "PersistData", Progress{}, ProgressLayout()), Progress::FromCounter(2));
  // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files, as EXPECT_EQ
  // would.
  EXPECT_TRUE(ReadFile(dir + "/PersistData") == before) << "the file is not written";
  EXPECT_FALSE(Exists(dir + "/Club"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once";
  EXPECT_FALSE(first->FolderInUse());

  // Once the first one is gone, the folder is free again.
  first.reset();
  // Both earlier stores must be closed before the third opens, so that nothing else holds the
  // folder.
  second.reset();
  auto third = Open(dir);
  EXPECT_TRUE(third->Save("PersistData", Progress::FromCounter(4), "PersistData", ProgressLayout()));
  EXPECT_FALSE(third->FolderInUse());
}

}  // namespace
