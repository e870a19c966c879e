// `tarmac sim fruit`: the fruit demo's bot and summary (sim_scene.h).
//
// The bot swipes as a player would, with the pointer: when no stroke is under way it picks the
// fruit highest on the screen (what a player's eye goes to) and strokes across it from left to
// right, kStrokeSpan pixels each side of where it is, in kStrokeFrames moves (about 0.3 screen
// widths in a tenth of a second: a brisk swipe), then lifts the pointer and waits kRest
// seconds.
//
// The summary: fruit thrown, cut and missed (the thrower's counts; the cut ones include the
// fruit hanging there at the start) and the bot's strokes.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "samples/demo/demo_fruit_thrower.h"
#include "samples/fruit.h"
#include "sim_scene.h"

namespace tarmac::tool::sim {
namespace {

constexpr float kStrokeSpan = 170;  // pixels each side of the fruit
constexpr int kStrokeFrames = 6;
constexpr double kRest = 0.15;

class FruitBot : public Bot {
 public:
  void Act(SimRun& run) override {
    Input& in = run.engine.input();
    if (frame_ > 0) {  // a stroke under way
      const float t = static_cast<float>(frame_) / kStrokeFrames;
      const Vector2 p{from_.x + (to_.x - from_.x) * t, from_.y};
      in.PushPointer(frame_ == kStrokeFrames ? PointerPhase::Up : PointerPhase::Move, p);
      frame_ = frame_ == kStrokeFrames ? 0 : frame_ + 1;
      if (frame_ == 0) restUntil_ = run.seconds + kRest;
      return;
    }
    if (run.seconds < restUntil_) return;
    const Camera* cam = Camera::Main(run.engine);
    if (!cam) return;
    const Vector2 screen = in.screenSize();
    bool found = false;
    Vector2 target;
    for (const Fruit* f : run.engine.FindObjectsOfType<Fruit>()) {
      const Vector3 s = cam->WorldToScreenPoint(f->transform().position());
      if (s.z <= 0 || s.x < 0 || s.x > screen.x || s.y < screen.y * 0.1f || s.y > screen.y) continue;
      if (!found || s.y > target.y) target = {s.x, s.y}, found = true;
    }
    if (!found) return;
    from_ = {target.x - kStrokeSpan, target.y};
    to_ = {target.x + kStrokeSpan, target.y};
    in.PushPointer(PointerPhase::Down, from_);
    frame_ = 1;
    strokes++;
  }

  std::int64_t strokes = 0;

 private:
  int frame_ = 0;  // moves made in the stroke under way; 0: none
  Vector2 from_, to_;
  double restUntil_ = 0;
};

class FruitSummary : public SummaryWriter {
 public:
  void Write(const SimRun& run, const Bot* bot, Summary& out) override {
    if (const auto* thrower = run.engine.FindObjectOfType<DemoFruitThrower>()) {
      out.Add("fruit_thrown", thrower->thrown());
      out.Add("fruit_cut", thrower->cut());
      out.Add("fruit_missed", thrower->missed());
    }
    if (const auto* fruitBot = dynamic_cast<const FruitBot*>(bot)) out.Add("strokes", fruitBot->strokes);
    out.Add("frames", run.frames);
  }
};

const bool registered = RegisterSceneSim(
    "fruit", {[] { return std::make_unique<FruitBot>(); }, [] { return std::make_unique<FruitSummary>(); }});

}  // namespace
}  // namespace tarmac::tool::sim
