// The per-scene parts of `tarmac sim`: a greedy bot that plays the scene as a person would (taps
// buttons that are shown affordable) and a summary writer that says how the run went. Each scene
// registers its parts once, in a file of its own (club_sim.cpp for the club):
//
//   static const bool registered = tarmac::tool::sim::RegisterSceneSim(
//       "airport", {[] { return std::make_unique<AirportBot>(); }, [] { return std::make_unique<AirportSummary>(); }});
//
// A scene without registered parts runs with `--bot none` and the generic summary (scene,
// seconds, frames, sim_fps). The command owns the engine and the loop; bots and summaries only
// look at the running scene and act between frames. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarmac {
class Engine;
class Scene;
}  // namespace tarmac

namespace tarmac::tool::sim {

// The run as bots and summaries see it.
struct SimRun {
  Engine& engine;
  Scene& scene;
  std::string sceneName;
  float fps = 60;
  std::int64_t frames = 0;     // frames ticked so far
  double seconds = 0;          // game time simulated so far (frames / fps)
  double wallSeconds = 0;      // real time spent ticking so far
};

// Plays the scene. Act runs after every frame (so the scene's first frame, where saved progress
// loads, comes before any tap); it may click buttons and push input, nothing a player could not.
class Bot {
 public:
  virtual ~Bot() = default;
  virtual void Act(SimRun& run) = 0;
};

// Ordered key/value pairs, written as "key: value" lines or as one JSON object.
class Summary {
 public:
  using Value = std::variant<std::int64_t, double, std::string, std::vector<std::int64_t>, std::vector<double>, bool,
                             std::vector<std::vector<std::int64_t>>>;

  void Add(std::string key, std::int64_t value) { items_.emplace_back(std::move(key), value); }
  void Add(std::string key, int value) { Add(std::move(key), static_cast<std::int64_t>(value)); }
  void Add(std::string key, double value) { items_.emplace_back(std::move(key), value); }
  void Add(std::string key, std::string value) { items_.emplace_back(std::move(key), std::move(value)); }
  void Add(std::string key, std::vector<std::int64_t> values) { items_.emplace_back(std::move(key), std::move(values)); }
  void Add(std::string key, std::vector<double> values) { items_.emplace_back(std::move(key), std::move(values)); }
  void Add(std::string key, bool value) { items_.emplace_back(std::move(key), value); }
  void Add(std::string key, std::vector<std::vector<std::int64_t>> rows) { items_.emplace_back(std::move(key), std::move(rows)); }

  std::string ToText() const;  // one "key: value" line per entry
  std::string ToJson() const;  // one JSON object on one line; non-finite numbers become null
  const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, Value>> items_;
};

// Watches the run (Observe after every frame, bot or not) and writes the scene's keys. The
// command adds "scene" and "seconds" before them and "sim_fps" after them.
class SummaryWriter {
 public:
  virtual ~SummaryWriter() = default;
  virtual void Observe(const SimRun& run) {}
  // `bot` is the run's bot, null with --bot none.
  virtual void Write(const SimRun& run, const Bot* bot, Summary& out) = 0;
};

struct SceneSim {
  std::function<std::unique_ptr<Bot>()> greedyBot;           // null: the scene has no bot
  std::function<std::unique_ptr<SummaryWriter>()> summary;  // null: the generic summary
};

// Adds the parts for one scene (at static-initialisation time); false when the name is taken.
bool RegisterSceneSim(std::string scene, SceneSim parts);
// The parts registered for a scene, or null.
const SceneSim* FindSceneSim(std::string_view scene);

}  // namespace tarmac::tool::sim
