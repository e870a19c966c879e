// `tarmac sim club`: the club's greedy bot and summary (sim_scene.h).
//
// The bot plays as a quick player would: at most one tap every kTapInterval seconds of game
// time, and only on a button whose grey overlay is hidden; what the club earned while away (the
// welcome-back panel) is collected before anything else. Merging comes first whenever the merge
// button shows a merge; otherwise it taps the add, income and size buttons in turn, skipping
// those that look unaffordable. A tap that changes nothing the player sees (the button's label,
// the number of dancers) makes it leave that button alone for kRetryAfter seconds, as a player
// gives up on a button at "MAX" or a full club for a moment. Taps go through Button::Click.
//
// The summary: balance, customers per level (ten counts, level 1 first), where each customer
// stands ([level, stage, zone], as saved), open stages, the saved income and cabinet steps, and
// when each stage was first seen open (seconds; -1 never).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "club/characters/customer_controller.h"
#include "club/managers/club_welcome_back.h"
#include "club/ui/adder.h"
#include "club/ui/incomer.h"
#include "club/ui/merger.h"
#include "club/ui/size_upper.h"
#include "club/zones/zone_controller.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "progress/persist_manager.h"
#include "sim_scene.h"

namespace tarmac::tool::sim {
namespace {

using Game::Scripts::Characters::CustomerController;
using Game::Scripts::Managers::PersistManager;
using Game::Scripts::UI::Adder;
using Game::Scripts::UI::ButtonBase;
using Game::Scripts::UI::Incomer;
using Game::Scripts::UI::Merger;
using Game::Scripts::UI::SizeUpper;
using Game::Scripts::Zones::ZoneController;

// Eight taps a second: quick, but within what a thumb does.
constexpr double kTapInterval = 0.125;
constexpr double kRetryAfter = 5;

// Shown affordable: the button is there and its grey overlay is not showing.
bool LooksAffordable(const ButtonBase* b) {
  if (!b || !b->IsActiveAndEnabled()) return false;
  const SceneObject* gray = b->grayImage.Get();
  return !gray || !gray->activeInHierarchy();
}

bool Tap(ButtonBase* b) {
  Button* button = b ? b->CurrentButton() : nullptr;
  return button && button->Click();
}

class ClubBot : public Bot {
 public:
  void Act(SimRun& run) override {
    if (run.seconds + 1e-9 < nextTap_) return;
    Engine& e = run.engine;
    // The welcome-back panel's button first, as a player must.
    if (const auto* welcome = e.FindObjectOfType<Game::Scripts::Managers::ClubWelcomeBack>(); welcome && welcome->Waiting()) {
      Button* collect = welcome->panel ? welcome->panel->GetComponentInChildren<Button>() : nullptr;
      if (collect && collect->Click()) {
        nextTap_ = run.seconds + kTapInterval;
        return;
      }
    }
    // Merge button first, then add, income and size in turn.
    std::array<ButtonBase*, 4> buttons{e.FindObjectOfType<Merger>(), e.FindObjectOfType<Adder>(),
                                       e.FindObjectOfType<Incomer>(), e.FindObjectOfType<SizeUpper>()};
    if (TryTap(run, buttons, 0)) return;
    for (size_t i = 0; i < 3; ++i) {
      size_t k = 1 + (next_ + i) % 3;
      if (TryTap(run, buttons, k)) {
        next_ = k;  // the one after it goes first next time
        return;
      }
    }
  }

  std::array<std::int64_t, 4> taps{};  // merge, add, income, size

 private:
  // What the player sees change when a tap works.
  struct Seen {
    std::string label;
    size_t dancers = 0;
    bool operator==(const Seen&) const = default;
  };
  static Seen Look(const SimRun& run, const ButtonBase& b) {
    Seen s;
    if (const Text* label = b.costText.Get()) s.label = label->text;
    if (const auto* c = run.engine.FindObjectOfType<CustomerController>()) s.dancers = c->customers.size();
    return s;
  }

  bool TryTap(const SimRun& run, const std::array<ButtonBase*, 4>& buttons, size_t k) {
    ButtonBase* b = buttons[k];
    if (run.seconds < retryAt_[k] || !LooksAffordable(b)) return false;
    Seen before = Look(run, *b);
    if (!Tap(b)) return false;
    taps[k]++;
    nextTap_ = run.seconds + kTapInterval;
    if (Look(run, *b) == before) retryAt_[k] = run.seconds + kRetryAfter;
    return true;
  }

  double nextTap_ = 0;
  std::array<double, 4> retryAt_{};
  size_t next_ = 0;
};

class ClubSummary : public SummaryWriter {
 public:
  void Observe(const SimRun& run) override {
    const ZoneController* zones = Zones(run);
    if (!zones) return;
    if (openedAt_.size() < zones->stages.size()) openedAt_.resize(zones->stages.size(), -1);
    for (size_t i = 0; i < zones->stages.size(); ++i) {
      const auto* stage = zones->stages[i].Get();
      if (stage && stage->IsOpen && openedAt_[i] < 0) openedAt_[i] = run.seconds;
    }
  }

  void Write(const SimRun& run, const Bot* bot, Summary& out) override {
    PersistManager& persist = PersistManager::Instance();
    std::vector<std::int64_t> customers(10, 0);
    if (const auto* controller = run.engine.FindObjectOfType<CustomerController>())
      for (auto& ref : controller->customers)
        if (const auto* c = ref.Get(); c && static_cast<size_t>(c->state) < customers.size())
          customers[static_cast<size_t>(c->state)]++;
    std::int64_t open = 0;
    if (const ZoneController* zones = Zones(run))
      for (auto& ref : zones->stages)
        if (const auto* stage = ref.Get(); stage && stage->IsOpen) open++;
    out.Add("balance", persist.Money());
    out.Add("customers", customers);
    std::vector<std::vector<std::int64_t>> placed;
    if (const auto* controller = run.engine.FindObjectOfType<CustomerController>())
      for (const auto& p : controller->Placed()) placed.push_back({p.level, p.stage, p.zone});
    out.Add("customers_placed", std::move(placed));
    out.Add("stages_open", open);
    out.Add("income_step", persist.IncomeButtonIndex());
    out.Add("cabinet_step", persist.SizeUpButtonIndex());
    out.Add("customers_bought", static_cast<double>(persist.AddButtonCostIndex()));
    out.Add("stage_opened_at", openedAt_);
    if (const auto* clubBot = dynamic_cast<const ClubBot*>(bot)) {
      out.Add("taps", std::vector<std::int64_t>(clubBot->taps.begin(), clubBot->taps.end()));
    }
    out.Add("frames", run.frames);
  }

 private:
  const ZoneController* Zones(const SimRun& run) {
    if (!zones_) zones_ = run.engine.FindObjectOfType<ZoneController>();
    return zones_.Get();
  }
  Ref<ZoneController> zones_;
  std::vector<double> openedAt_;
};

const bool registered = RegisterSceneSim(
    "club", {[] { return std::make_unique<ClubBot>(); }, [] { return std::make_unique<ClubSummary>(); }});

}  // namespace
}  // namespace tarmac::tool::sim
