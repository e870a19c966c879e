// `tarmac sim airport`: the airport's greedy bot and summary (sim_scene.h).
//
// The bot plays as a quick player would, only through what a player can do: at most one tap
// every kTapInterval seconds of game time, on a button that is shown (active) and lit
// (interactable), through Button::Click. It collects what the airport earned while away (the
// welcome-back panel) first, then claims an unlock screen, merges, opens roads and gates, and
// buys planes, in that order; since every button lights up only once its price is covered, what
// it buys first is in effect the cheapest thing on offer. Every kPressEvery seconds it also
// presses the screen above the buttons for a moment (an ordinary pointer press outside the UI),
// which speeds every plane up.
//
// The summary: balance (and the lowest it went), planes per level (nine counts of live planes, level 1 first), gates and
// roads open, the helipad, the bot's purchases, merges and claims, what the gates paid (in
// total and per minute), the prices on the buttons, and when the first merge, the first road,
// each new plane level (2 to 9) and the helipad were first seen (seconds; -1 never).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "airport/fleet/plane_spawners.h"
#include "airport/infrastructure/airport_welcome_back.h"
#include "airport/infrastructure/gate_manager.h"
#include "airport/infrastructure/road_expansion.h"
#include "foundation/hub/event_manager.h"
#include "platform/ui/button.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "progress/money_panel.h"
#include "sim_scene.h"

namespace tarmac::tool::sim {
namespace {

constexpr double kTapInterval = 0.25;  // four taps a second
constexpr double kPressEvery = 4;      // a press on the airport itself now and then
constexpr double kPressLength = 0.2;
// Screen pixels (default portrait screen) above the button row and below the money panel.
constexpr Vector2 kPressPoint{540, 1560};

struct Airport {
  Ref<PlaneSpawners> fleet;
  Ref<SizeUp> sizeUp;
  Ref<GateManager> gates;
  Ref<MoneyPanel> money;
  Ref<AirportWelcomeBack> welcome;

  void Find(Engine& e) {
    if (!welcome) welcome = Ref<AirportWelcomeBack>(e.FindObjectOfType<AirportWelcomeBack>());
    if (!fleet) fleet = Ref<PlaneSpawners>(e.FindObjectOfType<PlaneSpawners>());
    if (!sizeUp) sizeUp = Ref<SizeUp>(e.FindObjectOfType<SizeUp>());
    if (!gates) gates = Ref<GateManager>(e.FindObjectOfType<GateManager>());
    if (!money) money = Ref<MoneyPanel>(e.FindObjectOfType<MoneyPanel>());
  }
};

// Shown and lit: what a player can tap.
bool Tappable(const Button* b) { return b && b->IsActiveAndEnabled() && b->interactable; }

Button* ButtonOn(const Ref<SceneObject>& object) {
  SceneObject* o = object.Get();
  return o ? o->GetComponent<Button>() : nullptr;
}

class AirportBot : public Bot {
 public:
  enum Kind { kCollect, kClaim, kMerge, kRoad, kGate, kPlane, kKinds };

  void Act(SimRun& run) override {
    airport_.Find(run.engine);
    Press(run);
    if (run.seconds + 1e-9 < nextTap_) return;
    const PlaneSpawners* fleet = airport_.fleet.Get();
    if (!fleet) return;
    const AirportWelcomeBack* welcome = airport_.welcome.Get();
    std::array<Button*, kKinds> buttons{
        welcome && welcome->panel ? welcome->panel->GetComponentInChildren<Button>() : nullptr,
        ButtonOn(fleet->ClaimButton), fleet->mergeButton.Get(),
        airport_.sizeUp ? airport_.sizeUp->sizeUpButton.Get() : nullptr,
        airport_.gates ? airport_.gates->incomeButton.Get() : nullptr, fleet->add1LevelPlaneButton.Get()};
    for (int k = 0; k < kKinds; ++k) {
      if (!Tappable(buttons[k]) || !buttons[k]->Click()) continue;
      taps[k]++;
      nextTap_ = run.seconds + kTapInterval;
      return;
    }
  }

  std::int64_t Purchases() const { return taps[kPlane] + taps[kGate] + taps[kRoad]; }

  std::array<std::int64_t, kKinds> taps{};
  std::int64_t presses = 0;

 private:
  // A short press on the airport (outside every button) every kPressEvery seconds.
  void Press(SimRun& run) {
    Input& input = run.engine.input();
    if (pressing_ && run.seconds >= pressEnd_) {
      input.PushPointer(PointerPhase::Up, kPressPoint, false);
      pressing_ = false;
    }
    if (!pressing_ && run.seconds >= nextPress_) {
      input.PushPointer(PointerPhase::Down, kPressPoint, false);
      pressing_ = true;
      pressEnd_ = run.seconds + kPressLength;
      nextPress_ = run.seconds + kPressEvery;
      presses++;
    }
  }

  Airport airport_;
  double nextTap_ = 0;
  double nextPress_ = kPressEvery;
  double pressEnd_ = 0;
  bool pressing_ = false;
};

// Hears what the gates pay on the hub while the run lasts.
class EarningProbe : public Object {
 public:
  EarningProbe() {
    EventManager::OnPassThrough.Add(this, "SimEarned", [this](int value) { earned += value; });
  }
  ~EarningProbe() override { EventManager::OnPassThrough.Remove(this, "SimEarned"); }
  double earned = 0;
};

class AirportSummary : public SummaryWriter {
 public:
  void Observe(const SimRun& run) override {
    airport_.Find(run.engine);
    const PlaneSpawners* fleet = airport_.fleet.Get();
    if (!fleet) return;
    if (const MoneyPanel* m = airport_.money.Get()) lowest_ = std::min(lowest_, static_cast<double>(m->moneyValue));
    for (int level = 2; level <= PlaneSpawners::kLevels; ++level)
      if (levelAt_[level - 2] < 0 && LivePlanes(*fleet, level) > 0) levelAt_[level - 2] = run.seconds;
    if (const SizeUp* s = airport_.sizeUp.Get()) {
      if (firstRoadAt_ < 0 && OpenRoads(*s) > 0) firstRoadAt_ = run.seconds;
      if (helipadAt_ < 0 && s->Hellipad && s->Hellipad->activeInHierarchy()) helipadAt_ = run.seconds;
    }
  }

  void Write(const SimRun& run, const Bot* bot, Summary& out) override {
    const PlaneSpawners* fleet = airport_.fleet.Get();
    const SizeUp* sizeUp = airport_.sizeUp.Get();
    const GateManager* gates = airport_.gates.Get();
    std::vector<std::int64_t> planes;
    for (int level = 1; level <= PlaneSpawners::kLevels; ++level) planes.push_back(fleet ? LivePlanes(*fleet, level) : 0);
    std::int64_t openGates = 0;
    if (gates)
      for (const auto& g : gates->ThirdGates)
        if (g && g->activeSelf()) openGates++;
    const auto* airportBot = dynamic_cast<const AirportBot*>(bot);
    out.Add("balance", airport_.money ? static_cast<double>(airport_.money->moneyValue) : 0.0);
    out.Add("lowest_balance", lowest_);
    out.Add("planes", planes);
    out.Add("gates", openGates);
    out.Add("roads", sizeUp ? static_cast<std::int64_t>(OpenRoads(*sizeUp)) : std::int64_t{0});
    out.Add("helipad", std::int64_t{helipadAt_ >= 0 ? 1 : 0});
    out.Add("purchases", airportBot ? airportBot->Purchases() : std::int64_t{0});
    out.Add("merges", airportBot ? airportBot->taps[AirportBot::kMerge] : std::int64_t{0});
    out.Add("claims", airportBot ? airportBot->taps[AirportBot::kClaim] : std::int64_t{0});
    out.Add("presses", airportBot ? airportBot->presses : std::int64_t{0});
    out.Add("earned", probe_.earned);
    out.Add("earned_per_minute", run.seconds > 0 ? probe_.earned * 60.0 / run.seconds : 0.0);
    out.Add("prices", std::vector<std::int64_t>{
                          fleet ? static_cast<std::int64_t>(fleet->addPlaneButtonCost) : 0,
                          fleet ? fleet->mergeButtonCost : 0, gates ? gates->incomeCost : 0,
                          sizeUp ? sizeUp->sizeUpCost : 0});
    out.Add("first_merge_at", levelAt_[0]);
    out.Add("first_road_at", firstRoadAt_);
    out.Add("level_unlocked_at", std::vector<double>(levelAt_.begin(), levelAt_.end()));
    out.Add("helipad_at", helipadAt_);
    out.Add("frames", run.frames);
  }

 private:
  static std::int64_t LivePlanes(const PlaneSpawners& fleet, int level) {
    std::int64_t n = 0;
    for (const auto& p : fleet.PlanesOfLevel(level))
      if (p && p->activeInHierarchy()) n++;
    return n;
  }
  static int OpenRoads(const SizeUp& s) {
    int open = 0;
    for (int r = 0; r < SizeUp::kRoads; ++r)
      if (const SceneObject* road = s.gameObject().GetChild(r); road && road->activeSelf()) open++;
    return open;
  }

  Airport airport_;
  EarningProbe probe_;
  std::array<double, PlaneSpawners::kLevels - 1> levelAt_{-1, -1, -1, -1, -1, -1, -1, -1};
  double firstRoadAt_ = -1;
  double helipadAt_ = -1;
  double lowest_ = 0;
};

const bool registered = RegisterSceneSim(
    "airport", {[] { return std::make_unique<AirportBot>(); }, [] { return std::make_unique<AirportSummary>(); }});

}  // namespace
}  // namespace tarmac::tool::sim
