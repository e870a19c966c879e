/*
 * Carries one offer through three steps that share the pending, priced and waiting flags. A load
 * measures the absence and marks it pending, the next update prices it once and may show the
 * panel, and the button's call pays the sum and clears the offer. Pricing and paying go through
 * the derived type's two virtual methods, so nothing here touches a balance. The label patterns
 * must be captured at creation, before an offer overwrites the texts.
 */
#include "progress/welcome_back.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/format/number_format.h"
#include "platform/ui/button.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::Managers {
namespace {

std::string Fill(std::string text, const std::string& name, const std::string& value) {
  const std::string key = "{" + name + "}";
  // The search resumes after the inserted value, so a value that itself contains the key cannot
  // loop for ever. With "Away {away}" and "2 h" the key is found at 5 and the search goes on from
  // 8.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

void SetText(const tarmac::Ref<tarmac::Text>& label, std::string text) {
  if (tarmac::Text* t = label.Get()) t->text = std::move(text);
}

}  // namespace

// Each offer is filled from these copies, because the first one replaces the placeholders in the
// labels themselves.
void WelcomeBack::OnCreate() {
  if (const tarmac::Text* t = awayText.Get()) awayPattern_ = t->text;
  if (const tarmac::Text* t = amountText.Get()) amountPattern_ = t->text;
}

void WelcomeBack::OnLoadData() {
  if (waiting_) return;  // a load later in the run measures from a save of this run
  away_ = MeasureTimeAway(PersistManager::Instance().LoadedSaveTime(), tarmac::WallClock::Now(), maxAwaySeconds,
                          minAwaySeconds);
  const std::string who = gameObject().name() + ": ";
  if (away_.kind == TimeAway::Kind::ClockBackwards)
    tarmac::Log::Info(who + "the clock reads " + FormatTimeAway(-away_.seconds) +
                      " before the last save; nothing is earned for the time away");
  else if (away_.kind == TimeAway::Kind::NoClock)
    tarmac::Log::Warning(who + "the wall clock gives no usable time; nothing is earned for the time away");
  // Re-arms pricing and drops the previous result, so until the next update CountedSeconds and
  // Offered both read 0.
  pending_ = true;
  priced_ = false;
  offered_ = 0;
}

void WelcomeBack::OnUpdate() {
  if (!pending_) return;
  // Cleared before the offer is made, so one load is priced once even when it earns nothing.
  pending_ = false;
  Offer();
}

void WelcomeBack::Offer() {
  priced_ = true;
  if (away_.counted <= 0) return;
  const double perSecond = IncomePerSecond();
  double amount = away_.counted * perSecond;
  // Leaves the panel hidden with nothing offered: 60 counted seconds at 0.01 per second give 0.6,
  // which would round down to 0.
  if (!std::isfinite(amount) || amount < 1) return;
  // Whole units, rounded down (a hair over, so a sum that should be whole stays so).
  offered_ = std::floor(std::fmin(amount, PersistManager::kMaxBalance) * (1 + 1e-12));
  SetText(awayText, Fill(Fill(awayPattern_, "away", FormatTimeAway(away_.seconds)), "max", FormatTimeAway(maxAwaySeconds)));
  // The amount in the format its label asks for (compact numbers, or the general format).
  const tarmac::Text* label = amountText.Get();
  // Only the displayed text passes through float; the double in offered_ is what Collect pays.
  const std::string shown = label && label->compactNumbers ? tarmac::FormatCompact(offered_) : tarmac::FormatFloat(static_cast<float>(offered_));
  SetText(amountText, Fill(amountPattern_, "amount", shown));
  if (tarmac::SceneObject* p = panel.Get()) p->SetActive(true);
  waiting_ = true;
  tarmac::Log::Info(gameObject().name() + ": away " + FormatTimeAway(away_.seconds) + ", " +
                    FormatTimeAway(away_.counted) + " of it earned " + tarmac::FormatFloat(static_cast<float>(offered_)));
}

void WelcomeBack::Collect() {
  if (!waiting_) return;
  // Lowered before Pay, so a repeated press finds no offer and the same sum is not paid twice.
  waiting_ = false;
  if (tarmac::SceneObject* p = panel.Get()) p->SetActive(false);
  Pay(offered_);
}

void CheckWelcomeBack(WelcomeBack& w, tarmac::ContentRuleContext& ctx) {
  if (ctx.Require("panel", w.panel)) {
    const tarmac::SceneObject& p = *w.panel.Get();
    if (p.activeSelf()) ctx.Problem("panel", "must start inactive: it shows only while an offer waits");
    if (!p.GetComponentInChildren<tarmac::Button>(true))
      ctx.Problem("panel", "holds no Button: the player needs one to collect the offer (bind it to Collect)");
    bool inside = false;
    // Climbs from the component's own object to the root, so sitting directly on the panel counts
    // as inside too.
    for (const tarmac::SceneObject* o = &w.gameObject(); o && !inside; o = o->parent()) inside = o == &p;
    if (inside)
      ctx.Problem("panel", "holds this component: put it on an object outside the panel, which starts inactive");
  }
  ctx.Require("awayText", w.awayText);
  ctx.Require("amountText", w.amountText);
  if (!(std::isfinite(w.maxAwaySeconds) && w.maxAwaySeconds >= 0))
    ctx.Problem("maxAwaySeconds", "must be a number of seconds from 0 up");
  // With a maximum of 30 and a minimum of 60 only this rule reports; a maximum that is NaN fails
  // both, since no comparison with NaN holds.
  if (!(std::isfinite(w.minAwaySeconds) && w.minAwaySeconds >= 0 && w.minAwaySeconds <= w.maxAwaySeconds))
    ctx.Problem("minAwaySeconds", "must be a number of seconds from 0 up to maxAwaySeconds");
}

}  // namespace Game::Scripts::Managers
