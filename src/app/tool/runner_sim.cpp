// `tarmac sim runner`: the runner demo's bot and summary (sim_scene.h).
//
// The bot steers with the arrow keys, as a player at a keyboard would, looking only at what is
// on the track: it heads for the next coin when that coin comes well before the next door
// group, and otherwise for the door of the next group that does the most for the running value
// (DoorItem::Calculate on the value the HUD shows). It holds an arrow key while the player is
// more than kLaneSlack from where it wants to be.
//
// The summary: runs finished, doors passed and coins collected over all runs, the value of the
// run under way and the last and best values a run ended with, and the door raises the HUD
// counted (the doors' channel).
#include <cmath>
#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "runner/demo/demo_coin_pickup.h"
#include "runner/demo/demo_raise_counter.h"
#include "runner/demo/demo_run_loop.h"
#include "runner/demo/demo_run_tally.h"
#include "runner/doors/door.h"
#include "sim_scene.h"

namespace tarmac::tool::sim {
namespace {

using Game::Scripts::Runner::Door;

constexpr float kLaneSlack = 0.25f;  // close enough to the lane it heads for
constexpr float kCoinLead = 4;       // a coin is worth a detour when it comes this far before the doors

class RunnerBot : public Bot {
 public:
  void Act(SimRun& run) override {
    Engine& e = run.engine;
    const auto* loop = e.FindObjectOfType<DemoRunLoop>();
    const auto* tally = e.FindObjectOfType<DemoRunTally>();
    const SceneObject* player = loop ? loop->player.Get() : nullptr;
    const SceneObject* course = loop ? loop->liveCourse() : nullptr;
    if (!player || !course || !tally) return Hold(e, 0);
    const Vector3 at = player->transform().position();

    // The next fresh door group ahead, and its best door for the value the HUD shows.
    std::vector<Door*> doors;
    course->GetComponentsInChildren<Door>(doors, false);
    std::optional<float> groupZ;
    for (const Door* d : doors)
      if (!d->IsTrigger() && d->transform().position().z > at.z && (!groupZ || d->transform().position().z < *groupZ))
        groupZ = d->transform().position().z;
    std::optional<float> want;
    float best = 0;
    for (const Door* d : doors) {
      if (!groupZ || d->IsTrigger() || std::abs(d->transform().position().z - *groupZ) > 0.5f) continue;
      const float v = d->doorItem.Calculate(tally->value());
      if (!want || v > best) want = d->transform().position().x, best = v;
    }
    // A coin still to come, well before those doors.
    std::vector<DemoCoinPickup*> coins;
    course->GetComponentsInChildren<DemoCoinPickup>(coins, false);
    std::optional<float> coinZ;
    for (const DemoCoinPickup* c : coins) {
      const Vector3 p = c->transform().position();
      if (c->collected() || p.z < at.z || (groupZ && p.z > *groupZ - kCoinLead) || (coinZ && p.z > *coinZ)) continue;
      coinZ = p.z;
      want = p.x;
    }
    if (!want) return Hold(e, 0);
    const float gap = *want - at.x;
    Hold(e, gap > kLaneSlack ? 1 : gap < -kLaneSlack ? -1 : 0);
  }

  std::int64_t keyPresses = 0;

 private:
  // Holds the right arrow (1), the left arrow (-1) or neither (0).
  void Hold(Engine& e, int side) {
    if (side == held_) return;
    Input& in = e.input();
    if (held_ > 0) in.PushKeyUp(Key::RightArrow);
    if (held_ < 0) in.PushKeyUp(Key::LeftArrow);
    if (side > 0) in.PushKey(Key::RightArrow);
    if (side < 0) in.PushKey(Key::LeftArrow);
    if (side != 0) keyPresses++;
    held_ = side;
  }
  int held_ = 0;
};

class RunnerSummary : public SummaryWriter {
 public:
  void Write(const SimRun& run, const Bot* bot, Summary& out) override {
    if (const auto* tally = run.engine.FindObjectOfType<DemoRunTally>()) {
      out.Add("runs", tally->runsFinished());
      out.Add("doors_passed", tally->doorsPassed());
      out.Add("coins_collected", tally->coinsCollected());
      out.Add("value", static_cast<double>(tally->value()));
      out.Add("last_value", static_cast<double>(tally->lastValue()));
      out.Add("best_value", static_cast<double>(tally->bestValue()));
    }
    if (const auto* raises = run.engine.FindObjectOfType<DemoRaiseCounter>()) out.Add("door_raises", raises->count());
    if (const auto* runnerBot = dynamic_cast<const RunnerBot*>(bot)) out.Add("key_presses", runnerBot->keyPresses);
    out.Add("frames", run.frames);
  }
};

const bool registered = RegisterSceneSim(
    "runner", {[] { return std::make_unique<RunnerBot>(); }, [] { return std::make_unique<RunnerSummary>(); }});

}  // namespace
}  // namespace tarmac::tool::sim
