// A writer process saves increasing records in a tight loop and reports each save that returned
// through a pipe; this test kills it (SIGKILL) at random moments, hundreds of times, and checks
// after every kill that a fresh load finds a whole record no older than the last one reported.
#include <gtest/gtest.h>

#ifndef __EMSCRIPTEN__
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/core/log.h"
#include "platform/save/native_backend.h"
#include "platform/save/store.h"
#include "platform/save/test_support.h"

using namespace tarmac;
using tarmac::testing::Progress;
using tarmac::testing::ProgressLayout;
using tarmac::testing::TempFolder;

namespace {

#ifndef __EMSCRIPTEN__

constexpr const char* kKey = "PersistData";
constexpr const char* kFile = "PersistData";

int CounterOf(const Progress& p) { return p == Progress{} ? 0 : p.Counter(); }

// The child: the store as the game uses it (its flusher thread included), saving as fast as it can.
[[noreturn]] void RunWriter(const std::string& dir, int report, std::chrono::milliseconds flushInterval) {
  Log::SetConsoleEnabled(false);
  SaveStoreOptions options;
  options.flushInterval = flushInterval;
  SaveStore store(std::make_unique<NativeSaveBackend>(dir), options);
  int n = CounterOf(store.Load(kKey, kFile, Progress{}, ProgressLayout()));
  if (n < 0) ::_exit(3);
  for (;;) {
    ++n;
    if (!store.Save(kKey, Progress::FromCounter(n), kFile, ProgressLayout())) ::_exit(2);
    if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
  }
}

// Reads whole reports from `fd` until `deadline` (or until the writer's end closes when
// `deadline` is null); returns the last one seen, or `last` when none came.
int DrainReports(int fd, int last, std::string& pending, const std::chrono::steady_clock::time_point* deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::microseconds>(*deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return last;
      timeout = static_cast<int>((left.count() + 999) / 1000);
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (deadline) continue;  // re-check the time
      return last;
    }
    char buf[4096];
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got <= 0) return last;  // the writer is gone
    pending.append(buf, static_cast<std::size_t>(got));
    while (pending.size() >= sizeof(int)) {
      std::memcpy(&last, pending.data(), sizeof(int));
      pending.erase(0, sizeof(int));
    }
  }
}

TEST(SaveKillTest, AKilledWriterAlwaysLeavesItsLastReturnedSave) {
  Log::SetConsoleEnabled(false);
  TempFolder temp;
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  constexpr int kKills = 300;
  int loaded = 0;  // what the last load found
  int roundsWithSaves = 0, savesReported = 0, damagedLoads = 0;

  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Half the writers sync as often as they can, so kills also land inside syncs.
    auto interval = std::chrono::milliseconds(round % 2 ? 0 : 2000);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(temp.path(), fds[1], interval);
    }
    ::close(fds[1]);

    std::string pending;
    // Mostly while saving; one kill in ten comes early, while the writer starts and loads.
    const unsigned delay = rng() % 10 == 0 ? rng() % 300 : rng() % 6000;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delay);
    int reported = DrainReports(fds[0], -1, pending, &deadline);
    ::kill(pid, SIGKILL);
    reported = DrainReports(fds[0], reported, pending, nullptr);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status);

    LogCapture log;
    SaveStoreOptions manual;
    manual.backgroundFlush = false;
    SaveStore store(std::make_unique<NativeSaveBackend>(temp.path()), manual);
    const int now = CounterOf(store.Load(kKey, kFile, Progress{}, ProgressLayout()));
    if (log.Count(LogLevel::Warning) > 0) ++damagedLoads;

    // The writer started from `loaded`; every save it reported had returned. The save it was in
    // when killed may or may not have made it.
    const int floor = reported >= 0 ? reported : loaded;
    ASSERT_NE(now, -1) << "a mix of two saves was loaded";
    ASSERT_GE(now, floor) << "a returned save was lost";
    ASSERT_LE(now, floor + 1);
    if (reported >= 0) {
      ++roundsWithSaves;
      savesReported += reported - loaded;
    }
    loaded = now;
  }
  std::printf("%d kills, %d of them while saving; %d saves returned; %d loads found a torn slot\n", kKills,
              roundsWithSaves, savesReported, damagedLoads);
  EXPECT_GE(roundsWithSaves, kKills / 10) << "the kills should land while the writer saves";
}

#else

TEST(SaveKillTest, AKilledWriterAlwaysLeavesItsLastReturnedSave) { GTEST_SKIP() << "needs fork and signals"; }

#endif

}  // namespace
