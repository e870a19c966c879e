/*
 * Drives the size-up button along two paths that meet in OpenRoad: AddRoad buys one step, and
 * OnLoadData rebuilds the bought steps from saved progress. Refresh writes the label and, while
 * something is left to buy, decides whether the button is lit; purchases, loading, hub events and
 * the first frame reach it. roadValue picks the next step and isDone ends the buying. Road flags
 * must be set before the gate manager refreshes, since they choose its gate list.
 */
#include "airport/infrastructure/road_expansion.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "airport/fleet/plane_spawners.h"
#include "airport/infrastructure/gate_manager.h"
#include "foundation/hub/event_manager.h"
#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;
using tarmac::SceneObject;

namespace {
constexpr int kRoadTutorialPanel = 2;
constexpr int kFromLoadOrPurchase = 1;

// The next price: twice the last plus 25, held at the largest int instead of wrapping.
int NextCost(int cost) {
  // Computed in 64 bits because doubling a large price would overflow int: 100 gives 225, then
  // 475, while a price above 1073741811 ends at 2147483647.
  const std::int64_t next = 2 * static_cast<std::int64_t>(cost) + 25;
  return static_cast<int>(std::clamp<std::int64_t>(next, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}
}  // namespace

// ---- lifecycle

void SizeUp::OnEnable() {
  EventManager::OnPassThrough.Add(this, &SizeUp::CheckMoney);
  EventManager::OnMoneySpend.Add(this, &SizeUp::CheckMoneyy);
}

void SizeUp::OnDisable() {
  EventManager::OnPassThrough.Remove(this, &SizeUp::CheckMoney);
  EventManager::OnMoneySpend.Remove(this, &SizeUp::CheckMoneyy);
}

void SizeUp::OnStart() { CheckMoney(kNoTutorial); }

void SizeUp::OnUpdate() {
  // Refresh returns early once isDone is set and leaves the button alone, so this step is what
  // switches it off after a load, where AddRoadAtStart sets only the flag.
  if (!isDone) return;
  if (tarmac::Button* button = sizeUpButton.Get()) button->interactable = false;
}

PlaneSpawners* SizeUp::Fleet() const { return gameObject().GetComponent<PlaneSpawners>(); }

// ---- refresh

void SizeUp::CheckMoney(int value) { Refresh(value != kNoTutorial); }

void SizeUp::CheckMoneyy() { Refresh(false); }

void SizeUp::Refresh(bool tutorial) {
  tarmac::Text* label = sizeUpButtonText.Get();
  if (isDone) {
    if (label) label->text = "Max";
    return;  // the per-frame step keeps the button off
  }
  if (label) label->SetWholeNumber("$", sizeUpCost);
  tarmac::Button* button = sizeUpButton.Get();
  // Without a money panel the price counts as not covered and the button goes dark. With one, at a
  // price of 45, a balance of 44 lights the button and 43.5 does not.
  const MoneyPanel* panel = moneyPanel.Get();
  // A shortfall of up to 1 is accepted, as for the plane button.
  if (panel && panel->moneyValue + 1 >= static_cast<float>(sizeUpCost)) {
    if (button) button->interactable = true;
    const PlaneSpawners* fleet = Fleet();
    if (tutorial && !isOnceAddRoad && fleet && fleet->isOnceAddPlane) {
      EventManager::OnTutorialPanel.Invoke(kRoadTutorialPanel, true);
      isOnceAddRoad = true;
    }
  } else if (button) {
    button->interactable = false;
  }
}

// ---- loading

void SizeUp::OnLoadData() {
  PersistManager& progress = PersistManager::Instance();
  // Set before the refresh below so that the label shows the saved price. AddRoadAtStart refreshes
  // once more, because isDone may change there.
  sizeUpCost = progress.SizeUpButtonIndex();
  if (MoneyPanel* panel = moneyPanel.Get()) panel->UpdateUI();
  CheckMoney(kFromLoadOrPurchase);
  const int saved = progress.ActiveRoads();
  roadValue = std::clamp(saved, 0, kHelipadStep);
  if (roadValue != saved)
    tarmac::Log::Warning(gameObject().name() + ": saved progress holds " + std::to_string(saved) +
                         " roads, the airport has " + std::to_string(kRoads) + " and a helipad; continuing with " +
                         std::to_string(roadValue));
  AddRoadAtStart();
}

// Every road bought is announced and opened again, in the order it was bought, so the restarted
// airport takes its planes, merge points and gate list from the same roads as before.
void SizeUp::AddRoadAtStart() {
  const int roads = std::clamp(roadValue, 0, kRoads);
  // With roadValue 2, roads 0 and 1 open and the value stays 2, so the next purchase takes child
  // 2. With 4, the clamp ends the loop after three roads and the helipad follows, without its
  // unlock screen.
  for (int r = 0; r < roads; ++r) OpenRoad(r);
  if (roadValue >= kHelipadStep) {
    if (SceneObject* pad = Hellipad.Get()) pad->SetActive(true);
    isDone = true;
  }
  if (roads > 0)
    if (GateManager* gates = gateManager.Get()) gates->CheckMoneyy();
  CheckMoneyy();
}

void SizeUp::OpenRoad(int r) {
  // Listeners hear the number before the road's object becomes active, and also when the child is
  // missing.
  EventManager::OnRoadLevelUpgrade.Invoke(r);
  if (SceneObject* road = gameObject().GetChild(r)) road->SetActive(true);  // its first frame slides it in
  GateManager* gates = gateManager.Get();
  if (!gates) return;
  if (r == 0) gates->activateTakeOff1 = true;
  else if (r == 1) gates->activateTakeOff2 = true;
  else gates->activateLanding2 = true;
}

// ---- purchase

void SizeUp::AddRoad() {
  if (isDone) return;  // nothing is left to buy
  if (!isOnceAddRoad2) {
    EventManager::OnTutorialPanel.Invoke(kRoadTutorialPanel, false);
    isOnceAddRoad2 = true;
  }
  if (MoneyPanel* panel = moneyPanel.Get()) panel->Spend(static_cast<float>(sizeUpCost));
  // After the price is taken, so the other buttons light up only for what is left.
  EventManager::OnMoneySpend.Invoke();
  // The spend event above refreshes this button too, but against the old price. The raised price
  // needs the refresh below, or the button could stay lit for a balance that no longer covers it.
  sizeUpCost = NextCost(sizeUpCost);
  PersistManager& progress = PersistManager::Instance();
  progress.SizeUpButtonIndex(sizeUpCost);
  CheckMoney(kFromLoadOrPurchase);
  ++pressedValue;

  if (roadValue >= kRoads) {
    // Every road is open: this purchase is the helipad.
    isDone = true;
    if (tarmac::Button* button = sizeUpButton.Get()) button->interactable = false;
    if (SceneObject* pad = Hellipad.Get()) pad->SetActive(true);
    if (PlaneSpawners* fleet = Fleet()) fleet->OpenClaimUI(UnlockUI);
    roadValue = kHelipadStep;
    progress.ActiveRoads(roadValue);
    CheckMoneyy();  // "Max" at once
    return;
  }
  // A negative roadValue, which scene content could set, counts as no road opened. From 1, road 1
  // opens and 2 is saved.
  const int r = std::max(roadValue, 0);
  OpenRoad(r);
  roadValue = r + 1;
  progress.ActiveRoads(roadValue);
  // The gates' refresh on the spend event ran before OpenRoad set the new flag; this one works
  // with the list that flag selects.
  if (GateManager* gates = gateManager.Get()) gates->CheckMoneyy();
}

// ---- content

namespace {
void SizeUpRule(SizeUp& s, tarmac::ContentRuleContext& ctx) {
  ctx.Require("moneyPanel", s.moneyPanel);
  ctx.Require("sizeUpButton", s.sizeUpButton);
  ctx.Require("sizeUpButtonText", s.sizeUpButtonText);
  ctx.Require("gateManager", s.gateManager);
  ctx.Require("UnlockUI", s.UnlockUI);
  if (ctx.Require("Hellipad", s.Hellipad) && s.Hellipad->activeSelf())
    ctx.Problem("Hellipad", "the helipad starts inactive: the fourth purchase shows it");
  SceneObject* self = ctx.object();
  if (!self) return;
  if (!self->GetComponent<PlaneSpawners>())
    ctx.Problem("", "sits on the fleet controller's object: it needs a PlaneSpawners beside it");
  // Returns when children are missing, since the loop below uses each road without a null check.
  if (self->ChildCount() < SizeUp::kRoads) {
    ctx.Problem("", "needs the three roads as the first three children of its object (found " +
                        std::to_string(self->ChildCount()) + " children)");
    return;
  }
  for (int r = 0; r < SizeUp::kRoads; ++r) {
    const SceneObject* road = self->GetChild(r);
    if (road->activeSelf())
      ctx.Problem("", "road child " + std::to_string(r) + " ('" + road->name() +
                          "') must start inactive: it opens when it is bought");
  }
}

// Runs during static initialisation. Content refers to fields and ops by these quoted names, so
// renaming one breaks the scenes that use it.
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<SizeUp>()
                            .Field("roadValue", &SizeUp::roadValue)
                            .Field("moneyPanel", &SizeUp::moneyPanel)
                            .Field("sizeUpButton", &SizeUp::sizeUpButton)
                            .Field("sizeUpButtonText", &SizeUp::sizeUpButtonText)
                            .Field("sizeUpCost", &SizeUp::sizeUpCost)
                            .Field("Hellipad", &SizeUp::Hellipad)
                            .Field("gateManager", &SizeUp::gateManager)
                            .Field("UnlockUI", &SizeUp::UnlockUI)
                            .Field("pressedValue", &SizeUp::pressedValue)
                            .Field("isDone", &SizeUp::isDone)
                            .Field("isOnceAddRoad", &SizeUp::isOnceAddRoad)
                            .Field("isOnceAddRoad2", &SizeUp::isOnceAddRoad2)
                            .Op("AddRoad", &SizeUp::AddRoad)
                            .Op("OnLoadData", &SizeUp::OnLoadData)
                            .Rule(SizeUpRule)
                            .Done();
}  // namespace
