// `tarmac sim balls`: the balls demo's bot and summary (sim_scene.h).
//
// The bot taps the two on-screen buttons in turn, one tap every kTapInterval seconds of game
// time, through Button::Click, as a player on a phone would: the red one stands for Space, the
// blue one for left Control.
//
// The summary: per pool entry (the red balls behind Space first, then the blue ones behind
// Control), the balls taken out of the pool, the balls handed back (deactivated by their
// timed disable), the balls out at the end, and the entry's size (the blue entry grows when all
// its balls are out), and where the last ball taken out was placed (the random draws, the same
// for the same --seed); then the bot's taps per button.
#include <array>
#include <memory>
#include <vector>

#include "foundation/pool/object_pooler.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "samples/demo/demo_key_press.h"
#include "samples/make_ball.h"
#include "sim_scene.h"

namespace tarmac::tool::sim {
namespace {

constexpr double kTapInterval = 0.4;

class BallsBot : public Bot {
 public:
  void Act(SimRun& run) override {
    if (run.seconds + 1e-9 < nextTap_) return;
    std::vector<DemoKeyPress*> keys = run.engine.FindObjectsOfType<DemoKeyPress>();
    if (keys.empty()) return;
    const size_t k = next_++ % keys.size();
    if (Button* b = keys[k]->gameObject().GetComponent<Button>(); b && b->Click()) {
      if (taps.size() < keys.size()) taps.resize(keys.size(), 0);
      taps[k]++;
    }
    nextTap_ = run.seconds + kTapInterval;
  }

  std::vector<std::int64_t> taps;

 private:
  double nextTap_ = 0.5;
  size_t next_ = 0;
};

class BallsSummary : public SummaryWriter {
 public:
  void Observe(const SimRun& run) override {
    ObjectPooler* pool = ObjectPooler::SharedInstance.Get();
    if (!pool) return;
    const size_t entries = pool->itemsToPool.size();
    if (seen_.size() < entries) seen_.resize(entries), made_.resize(entries, 0), back_.resize(entries, 0);
    for (size_t e = 0; e < entries; ++e) {
      const auto& balls = pool->GetAllPooledObjects(static_cast<int>(e));
      if (seen_[e].size() < balls.size()) seen_[e].resize(balls.size(), false);
      for (size_t i = 0; i < balls.size(); ++i) {
        const bool out = balls[i] && balls[i]->activeSelf();
        if (out && !seen_[e][i]) {
          made_[e]++;
          const Vector3 at = balls[i]->transform().position();
          lastMade_ = {at.x, at.y, at.z};
        }
        if (!out && seen_[e][i]) back_[e]++;
        seen_[e][i] = out;
      }
    }
  }

  void Write(const SimRun& run, const Bot* bot, Summary& out) override {
    std::vector<std::int64_t> now, sizes;
    if (ObjectPooler* pool = ObjectPooler::SharedInstance.Get())
      for (size_t e = 0; e < seen_.size(); ++e) {
        std::int64_t n = 0;
        for (bool b : seen_[e]) n += b ? 1 : 0;
        now.push_back(n);
        sizes.push_back(static_cast<std::int64_t>(pool->GetAllPooledObjects(static_cast<int>(e)).size()));
      }
    out.Add("balls_made", made_);
    out.Add("balls_returned", back_);
    out.Add("balls_out", now);
    out.Add("pool_sizes", sizes);
    out.Add("last_ball_at", lastMade_);
    if (const auto* ballsBot = dynamic_cast<const BallsBot*>(bot)) out.Add("taps", ballsBot->taps);
    out.Add("frames", run.frames);
  }

 private:
  std::vector<std::vector<bool>> seen_;  // per entry, per ball: out at the last frame
  std::vector<std::int64_t> made_, back_;
  std::vector<double> lastMade_;  // where the last ball taken out was placed (x, y, z)
};

const bool registered = RegisterSceneSim(
    "balls", {[] { return std::make_unique<BallsBot>(); }, [] { return std::make_unique<BallsSummary>(); }});

}  // namespace
}  // namespace tarmac::tool::sim
