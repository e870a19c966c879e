// `tarmac sim <scene> [--seconds N] [--fps F] [--bot greedy|none] [--seed S] [--save-dir DIR]
// [--away SECONDS] [--assets DIR] [--json]`: plays a scene headless at a fixed frame rate, as fast
// as the machine allows, with the scene's greedy bot (sim_scene.h) or no input at all, then
// prints a summary. Saved progress goes to a fresh temporary folder (removed afterwards) unless
// --save-dir names one. The run's wall clock starts --away seconds (default 0) after the last
// save it continues and runs with the game's time. A progress bar goes to stderr when it is a
// terminal. Exit: 0 done, 1 the scene did not load, 2 bad arguments.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/wall_clock.h"
#include "platform/save/memory_backend.h"
#include "platform/save/store.h"
#include "progress/persist_manager.h"
#include "progress/welcome_back.h"
#include "sim_scene.h"
#include "tool_command.h"

namespace tarmac::tool {
namespace {

namespace fs = std::filesystem;

int RunSim(const Args& args);

const Command kSim{"sim",
                   "<scene> [--seconds N] [--fps F] [--bot greedy|none] [--seed S] [--save-dir DIR] [--away SECONDS]\n"
                   "                  [--assets DIR] [--json]",
                   "play a scene headless at a fixed frame rate and print how it went", &RunSim};

void PrintDetails() {
  std::printf(
      "\n  Loads assets/scenes/<scene>.scene.json and ticks it N seconds (default 60) of game time at F\n"
      "  frames per second (default 60), as fast as possible. --bot greedy (the default where the\n"
      "  scene has one) taps what a player sees as affordable; --bot none plays without input.\n"
      "  --seed seeds the shared random generator (default 1). Saves go to a fresh temporary\n"
      "  folder unless --save-dir DIR is given (created when missing). --away SECONDS starts as if\n"
      "  that much wall time had passed since the last save there (default 0; negative: a clock\n"
      "  moved backwards). --assets DIR reads content from DIR (default ./assets). --json prints\n"
      "  one JSON object instead of text lines.\n");
}

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseSeed(const std::string& text, std::uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

struct Options {
  std::string scene;
  double seconds = 60;
  double fps = 60;
  std::string bot;  // "", "greedy" or "none"
  std::uint64_t seed = 1;
  std::string saveDir;
  double away = 0;
  std::string assets = "assets";
  bool json = false;
};

// Shows how far the run is, on one line of stderr, at most ten times a second.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled) {}
  void Show(double done, double total, double wall) {
    if (!enabled_ || wall - lastShown_ < 0.1) return;
    lastShown_ = wall;
    double f = total > 0 ? std::min(1.0, done / total) : 1;
    int filled = static_cast<int>(f * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%  %.0f / %.0f s", bar.c_str(), static_cast<int>(f * 100), done, total);
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", kWidth + 40, "");
    shown_ = false;
  }

 private:
  static constexpr int kWidth = 30;
  bool enabled_;
  bool shown_ = false;
  double lastShown_ = -1;
};

// A fresh folder under the system's temporary folder, or empty (with `error` set).
std::string MakeTempDir(std::string& error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "tarmac-sim-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot create a temporary save folder under " + base.string();
    return {};
  }
  return pattern;
}

int ParseArgs(const Args& args, Options& o, bool& help) {
  auto value = [&](size_t& i, const std::string& name, std::string& out) -> bool {
    const std::string& a = args[i];
    if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
      out = a.substr(name.size() + 1);
      return true;
    }
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto is = [&](const char* name) { return a == name || a.rfind(std::string(name) + "=", 0) == 0; };
    std::string v;
    if (IsHelp(a)) {
      help = true;
      return kExitOk;
    } else if (is("--seconds")) {
      if (!value(i, "--seconds", v)) return UsageError(kSim, "--seconds needs a number of seconds");
      if (!ParseNumber(v, o.seconds) || o.seconds <= 0 || o.seconds > 1e7)
        return UsageError(kSim, "--seconds: '" + v + "' is not a number of seconds above 0 (at most 10000000)");
    } else if (is("--fps")) {
      if (!value(i, "--fps", v)) return UsageError(kSim, "--fps needs a frame rate");
      if (!ParseNumber(v, o.fps) || o.fps < 1 || o.fps > 10000)
        return UsageError(kSim, "--fps: '" + v + "' is not a frame rate from 1 to 10000");
    } else if (is("--bot")) {
      if (!value(i, "--bot", v)) return UsageError(kSim, "--bot needs greedy or none");
      if (v != "greedy" && v != "none") return UsageError(kSim, "--bot: '" + v + "' is not a bot (greedy or none)");
      o.bot = v;
    } else if (is("--seed")) {
      if (!value(i, "--seed", v)) return UsageError(kSim, "--seed needs a number");
      if (!ParseSeed(v, o.seed)) return UsageError(kSim, "--seed: '" + v + "' is not a whole number from 0 up");
    } else if (is("--save-dir")) {
      if (!value(i, "--save-dir", v) || v.empty()) return UsageError(kSim, "--save-dir needs a folder");
      o.saveDir = v;
    } else if (is("--away")) {
      if (!value(i, "--away", v)) return UsageError(kSim, "--away needs a number of seconds");
      if (!ParseNumber(v, o.away) || std::fabs(o.away) > 1e10)
        return UsageError(kSim, "--away: '" + v + "' is not a number of seconds (at most 10000000000 either way)");
    } else if (is("--assets")) {
      if (!value(i, "--assets", v) || v.empty()) return UsageError(kSim, "--assets needs a folder");
      o.assets = v;
    } else if (a == "--json") {
      o.json = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(kSim, "unknown option '" + a + "'");
    } else if (o.scene.empty()) {
      o.scene = a;
    } else {
      return UsageError(kSim, "one scene at a time ('" + o.scene + "' and '" + a + "' given)");
    }
  }
  if (o.scene.empty()) return UsageError(kSim, "name the scene to play (e.g. `tarmac sim club`)");
  std::error_code ec;
  if (!fs::is_directory(o.assets, ec)) return UsageError(kSim, "--assets: '" + o.assets + "' is not a folder");
  ContentLoader probe(o.assets);
  if (o.scene.find_first_of("/\\:") != std::string::npos || o.scene == "." || o.scene == "..")
    return UsageError(kSim, "'" + o.scene + "' is not a scene name (a file name under scenes/ without .scene.json)");
  std::string path = probe.PathOf(ContentKind::Scene, o.scene);
  if (!fs::is_regular_file(path, ec)) return UsageError(kSim, "no scene '" + o.scene + "' (there is no " + path + ")");
  if (!o.saveDir.empty() && fs::exists(o.saveDir, ec) && !fs::is_directory(o.saveDir, ec))
    return UsageError(kSim, "--save-dir: '" + o.saveDir + "' is not a folder");
  return -1;
}

// While the simulation runs, the console shows warnings and errors only: the game's info lines
// (hundreds a minute in a busy airport) would bury the progress bar and the summary.
class QuietInfoLines {
 public:
  QuietInfoLines() {
    Log::SetConsoleEnabled(false);
    sink_ = Log::AddSink([](const LogLine& line) {
      if (line.level == LogLevel::Info) return;
      std::fprintf(stderr, "[%s] %s\n", std::string(LogLevelName(line.level)).c_str(), line.text.c_str());
    });
  }
  ~QuietInfoLines() {
    Log::RemoveSink(sink_);
    Log::SetConsoleEnabled(true);
  }
  QuietInfoLines(const QuietInfoLines&) = delete;
  QuietInfoLines& operator=(const QuietInfoLines&) = delete;

 private:
  int sink_ = 0;
};

int RunSim(const Args& args) {
  Options o;
  bool help = false;
  if (int rc = ParseArgs(args, o, help); rc >= 0) {
    if (help) {
      PrintCommandHelp(kSim);
      PrintDetails();
    }
    return rc;
  }
  const sim::SceneSim* parts = sim::FindSceneSim(o.scene);
  bool hasBot = parts && parts->greedyBot;
  if (o.bot == "greedy" && !hasBot)
    return UsageError(kSim, "there is no greedy bot for scene '" + o.scene + "'; use --bot none");
  bool useBot = o.bot.empty() ? hasBot : o.bot == "greedy";

  std::string tempDir;
  if (o.saveDir.empty()) {
    std::string error;
    tempDir = MakeTempDir(error);
    if (tempDir.empty()) {
      std::fprintf(stderr, "tarmac sim: %s\n", error.c_str());
      return kExitFailed;
    }
    SaveStore::SetDirectory(tempDir);
  } else {
    SaveStore::SetDirectory(o.saveDir);
  }
  Random::InitState(o.seed);

  int status = kExitOk;
  {
    Engine engine;
    auto content = content::Install(engine, o.assets);
    Scene* scene = engine.LoadScene(o.scene);
    if (!scene) {
      std::fprintf(stderr, "tarmac sim: scene '%s' did not load (%zu problems, listed above)\n", o.scene.c_str(),
                   content->lastProblems().size());
      status = kExitFailed;
    } else {
      // The run's wall clock: on the first frame, where the time away is measured, it reads --away
      // seconds after the save the run continues (the record was read when the scene loaded), or
      // now for a first start; then it runs with the game's time. A run so sees exactly the time
      // away it is given, however long ago the last run ended.
      double wallStart = WallClock::SystemNow();
      if (const auto* persist = engine.FindObjectOfType<Game::Scripts::Managers::PersistManager>())
        if (const std::optional<double> saved = persist->LoadedSaveTime()) wallStart = *saved + o.away;
      const double firstFrame = 1.0 / o.fps;
      ScopedWallClock wallClock([&engine, wallStart, firstFrame] {
        return wallStart + std::fmax(0.0, engine.clock().unscaledTime - firstFrame);
      });
      std::unique_ptr<sim::Bot> bot = useBot ? parts->greedyBot() : nullptr;
      std::unique_ptr<sim::SummaryWriter> writer = parts && parts->summary ? parts->summary() : nullptr;
      sim::SimRun run{engine, *scene, o.scene, static_cast<float>(o.fps)};
      const auto frames = static_cast<std::int64_t>(std::llround(o.seconds * o.fps));
      const float dt = static_cast<float>(1.0 / o.fps);
      QuietInfoLines quiet;
      ProgressBar progress(::isatty(STDERR_FILENO) == 1);
      const auto begin = std::chrono::steady_clock::now();
      for (std::int64_t f = 0; f < frames; ++f) {
        engine.Tick(dt);
        run.frames = f + 1;
        run.seconds = static_cast<double>(run.frames) / o.fps;
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (writer) writer->Observe(run);
        if (bot) bot->Act(run);
        if ((f & 255) == 0) progress.Show(run.seconds, o.seconds, run.wallSeconds);
      }
      run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      progress.Clear();

      sim::Summary summary;
      summary.Add("scene", o.scene);
      summary.Add("seconds", run.seconds);
      if (writer) {
        writer->Write(run, bot.get(), summary);
      } else {
        summary.Add("frames", run.frames);
      }
      // What the time away earned (sim.md): the seconds that counted and the amount offered.
      if (const auto* welcome = engine.FindObjectOfType<Game::Scripts::Managers::WelcomeBack>()) {
        summary.Add("offline_seconds", welcome->CountedSeconds());
        summary.Add("offline_earned", welcome->Offered());
      }
      summary.Add("sim_fps", run.wallSeconds > 0 ? static_cast<double>(run.frames) / run.wallSeconds : 0.0);
      // Another process (another sim, the game) holds the save folder: this run saved nothing.
      summary.Add("save_locked", SaveStore::Shared().FolderInUse());
      std::fputs(o.json ? (summary.ToJson() + "\n").c_str() : summary.ToText().c_str(), stdout);
      std::fflush(stdout);
    }
  }

  // Bring the saves to the device and let go of the files before the folder goes.
  // A failure to sync a temporary folder changes nothing the user keeps; one named by
  // --save-dir fails the run (the store has logged why).
  if (!SaveStore::Shared().Flush() && tempDir.empty() && status == kExitOk) status = kExitFailed;
  SaveStore::Shared().SetBackend(std::make_unique<MemorySaveBackend>(std::make_shared<MemorySaveDisk>()));
  if (!tempDir.empty()) {
    std::error_code ec;
    fs::remove_all(tempDir, ec);
  }
  return status;
}

}  // namespace

static const bool registered = RegisterCommand(kSim);

}  // namespace tarmac::tool
