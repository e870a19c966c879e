/*
 * Sells gates one at a time and restores the bought ones from saved progress. The road upgrades
 * raise three flags, which choose the list that purchases work through; `indexValue` is the
 * position of the next purchase in it and `gateNum` the number bought. AddGate checks that a gate
 * can open, saves the count, takes the price, sets the next price and only then opens the gate.
 * Money events lead to Refresh, which redraws the price and decides whether the button can be
 * pressed. OnLoadData must run before purchases continue from a save.
 */
#include "airport/infrastructure/gate_manager.h"

#include <algorithm>
#include <string>

#include "foundation/hub/event_manager.h"
#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;
using tarmac::Ref;
using tarmac::SceneObject;
using GateList = std::vector<Ref<SceneObject>>;

namespace {
// An index outside the list or an empty entry counts as not open, so callers may pass a position
// past the end.
bool IsOpen(const GateList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  const SceneObject* gate = list[index].Get();
  return gate && gate->activeSelf();
}
}  // namespace

// ---- lifecycle

void GateManager::OnEnable() {
  // Each Add has a matching Remove in OnDisable with the same object and method; keep the two in
  // step, or a disabled manager goes on receiving events.
  EventManager::OnRoadLevelUpgrade.Add(this, &GateManager::CheckActivity);
  EventManager::OnPassThrough.Add(this, &GateManager::CheckMoney);
  EventManager::OnMoneySpend.Add(this, &GateManager::CheckMoneyy);
}

void GateManager::OnDisable() {
  EventManager::OnRoadLevelUpgrade.Remove(this, &GateManager::CheckActivity);
  EventManager::OnPassThrough.Remove(this, &GateManager::CheckMoney);
  EventManager::OnMoneySpend.Remove(this, &GateManager::CheckMoneyy);
}

// The amount is ignored; this only draws the first state of label and button.
void GateManager::OnStart() { CheckMoney(0); }

// ---- refresh

void GateManager::CheckMoney(int) { Refresh(); }

void GateManager::CheckMoneyy() { Refresh(); }

void GateManager::Refresh() {
  if (tarmac::Text* label = incomeButtonText.Get()) {
    if (indexValue == kMaxPosition) label->text = "Max";
    else label->SetWholeNumber("$", incomeCost);
  }
  // The label is written before this exit, so a missing button does not stop the price from
  // showing.
  tarmac::Button* button = incomeButton.Get();
  if (!button) return;
  // A missing panel counts as too little money. At a cost of 100, 100 enables the button and 99.5
  // does not, and even enough money leaves it off once the position has passed the end of the
  // current list.
  const MoneyPanel* panel = moneyPanel.Get();
  // No tolerance here, unlike the plane and size-up buttons.
  if (panel && panel->moneyValue >= static_cast<float>(incomeCost))
    button->interactable = indexValue < static_cast<int>(CurrentGates().size());
  else
    button->interactable = false;
}

// Flags are raised here and not lowered, so repeating an upgrade changes nothing. Any value other
// than 0 and 1 counts as the second landing road.
void GateManager::CheckActivity(int value) {
  if (value == 0) activateTakeOff1 = true;
  else if (value == 1) activateTakeOff2 = true;
  else activateLanding2 = true;
}

// Upgrades arriving as 0, 1, then 2 step through the four lists in order. Raising flag 1 or 2 out
// of turn goes straight to ThirdGates. The result refers to a member list, not a copy.
const GateList& GateManager::CurrentGates() const {
  if (!activateTakeOff1 && !activateTakeOff2 && !activateLanding2) return FirstGates;
  if (activateTakeOff1 && !activateTakeOff2 && !activateLanding2) return SecondGatess;
  if (activateTakeOff1 && activateTakeOff2 && !activateLanding2) return SecondGates;
  return ThirdGates;  // all three, and every other combination
}

// ---- loading

void GateManager::OnLoadData() {
  PersistManager& progress = PersistManager::Instance();
  // The saved price must be in place before the refresh below, which compares it with the money.
  incomeCost = progress.IncomeButtonIndex();
  if (MoneyPanel* panel = moneyPanel.Get()) panel->UpdateUI();
  Refresh();

  // The saved count names how many purchases opened a gate of ThirdGates after its entry 0.
  const int saved = progress.ActiveGates();
  // Entry 0 is not bought, so four gates leave three to buy. The floor of 0 also keeps the clamp's
  // upper bound from falling below its lower one when the list is empty.
  const int most = std::max(0, static_cast<int>(ThirdGates.size()) - 1);
  // A saved 5 with three to buy becomes 3; the warning below reports the difference.
  gateNum = std::clamp(saved, 0, most);
  if (gateNum != saved)
    tarmac::Log::Warning(gameObject().name() + ": saved progress holds " + std::to_string(saved) +
                         " bought gates, the airport has " + std::to_string(most) +
                         " to buy; continuing with " + std::to_string(gateNum));
  ActivateGatesAtStart();
  // Carry on where the purchases stopped: the next purchase opens the gate after the last one
  // restored, at the saved price, instead of paying again for gates that are already open.
  indexValue = gateNum + 1;
  // The earlier refresh ran with the old position; this one judges the button by the restored one.
  Refresh();
}

void GateManager::ActivateGatesAtStart() {
  // The bound is inclusive because entry 0 comes on top of the bought gates: a gateNum of 2 opens
  // entries 0, 1 and 2.
  for (int i = 0; i <= gateNum && i < static_cast<int>(ThirdGates.size()); ++i) Activate(ThirdGates, i);
}

void GateManager::Activate(const GateList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  if (SceneObject* gate = list[index].Get()) gate->SetActive(true);  // its first frame bounces it in
}

// ---- purchase

void GateManager::AddGate() {
  // Chosen once, so the check and the opening below work on the same list whatever the event's
  // listeners do in between.
  const GateList& gates = CurrentGates();
  const int count = static_cast<int>(gates.size());
  // A purchase that could open no gate takes nothing: the button goes off instead.
  const int target = IsOpen(gates, indexValue) ? indexValue + 1 : indexValue;
  if (indexValue < 0 || target >= count) {
    SwitchOff();
    return;
  }

  PersistManager& progress = PersistManager::Instance();
  // Both ways out below also raise `indexValue` by one, which preserves the relation set on
  // loading: the position is one more than the number bought.
  ++gateNum;
  progress.ActiveGates(gateNum);
  if (MoneyPanel* panel = moneyPanel.Get()) panel->Spend(static_cast<float>(incomeCost));
  // After the price is taken, so the other buttons light up only for what is left.
  EventManager::OnMoneySpend.Invoke();
  // Sets the price of the next purchase, so it has to follow Spend, which takes the old one, and
  // precede the change of `indexValue`. A purchase at position 1 reads entry 0 of the table;
  // beyond the table's end the price stays as it is.
  if (indexValue >= 1 && indexValue <= static_cast<int>(kPriceTable.size())) incomeCost = kPriceTable[indexValue - 1];
  // Stored at once, so that a reload offers the next gate at this price and not the one just paid.
  progress.IncomeButtonIndex(incomeCost);

  // With position 1 open, gate 2 opens and the position becomes 2, an open gate, so the next
  // purchase takes this branch again. In the usual case below, gate 2 opens and the position moves
  // on to 3, still closed.
  if (IsOpen(gates, indexValue)) {
    // The gate at this position is open already: open the next one and stay on it.
    ++indexValue;
    Activate(gates, indexValue);
    Refresh();
    return;
  }
  Activate(gates, indexValue);
  ++indexValue;
  // Needed although the spend event may already have refreshed: that happened with the old price
  // and position.
  Refresh();
  // Comes after Refresh, which could otherwise enable the button again where both button fields
  // name the same one.
  if (indexValue >= gameObject().ChildCount()) SwitchOff();
}

void GateManager::SwitchOff() {
  if (tarmac::Button* button = addGateButton.Get()) button->interactable = false;
}

// ---- content

namespace {
void RequireGates(tarmac::ContentRuleContext& ctx, const char* name, const GateList& list) {
  // The index goes into the reported name, such as "FirstGates[2]", so the faulty entry can be
  // found in the scene.
  for (size_t i = 0; i < list.size(); ++i) ctx.Require(std::string(name) + "[" + std::to_string(i) + "]", list[i]);
}

// Every list is ThirdGates cut short: the purchases open the gates of whichever list is current
// position by position, and the restore opens the same positions of ThirdGates.
void RequirePrefix(tarmac::ContentRuleContext& ctx, const char* name, const GateList& list, const GateList& third) {
  // Leaving here also keeps the loop below from reading past the end of ThirdGates.
  if (list.size() > third.size()) {
    ctx.Problem(name, "has " + std::to_string(list.size()) + " gates, more than ThirdGates (" +
                          std::to_string(third.size()) + "); every list is ThirdGates cut short");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    // Empty entries are passed over, as RequireGates looks at those.
    if (!list[i] || list[i] == third[i]) continue;
    ctx.Problem(std::string(name) + "[" + std::to_string(i) + "]",
                "is '" + list[i]->name() + "' but ThirdGates[" + std::to_string(i) + "] is '" +
                    (third[i] ? third[i]->name() : std::string("nothing")) +
                    "'; the lists must agree position by position, because the saved gates are restored "
                    "from ThirdGates");
  }
}

void GateManagerRule(GateManager& g, tarmac::ContentRuleContext& ctx) {
  ctx.Require("moneyPanel", g.moneyPanel);
  ctx.Require("incomeButton", g.incomeButton);
  ctx.Require("incomeButtonText", g.incomeButtonText);
  ctx.Require("addGateButton", g.addGateButton);
  // Loading opens entry 0 of ThirdGates even with nothing bought, so the list needs at least one
  // gate; the shorter lists may be empty.
  ctx.RequireCount("ThirdGates", g.ThirdGates.size(), 1);
  RequireGates(ctx, "FirstGates", g.FirstGates);
  RequireGates(ctx, "SecondGatess", g.SecondGatess);
  RequireGates(ctx, "SecondGates", g.SecondGates);
  RequireGates(ctx, "ThirdGates", g.ThirdGates);
  RequirePrefix(ctx, "FirstGates", g.FirstGates, g.ThirdGates);
  RequirePrefix(ctx, "SecondGatess", g.SecondGatess, g.ThirdGates);
  RequirePrefix(ctx, "SecondGates", g.SecondGates, g.ThirdGates);
}

const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<GateManager>()
                            .Field("activateTakeOff1", &GateManager::activateTakeOff1)
                            .Field("activateTakeOff2", &GateManager::activateTakeOff2)
                            .Field("activateLanding2", &GateManager::activateLanding2)
                            .Field("FirstGates", &GateManager::FirstGates)
                            .Field("SecondGatess", &GateManager::SecondGatess)
                            .Field("SecondGates", &GateManager::SecondGates)
                            .Field("ThirdGates", &GateManager::ThirdGates)
                            .Field("moneyPanel", &GateManager::moneyPanel)
                            .Field("incomeButton", &GateManager::incomeButton)
                            .Field("incomeButtonText", &GateManager::incomeButtonText)
                            .Field("incomeCost", &GateManager::incomeCost)
                            .Field("indexValue", &GateManager::indexValue)
                            .Field("gateNum", &GateManager::gateNum)
                            .Field("addGateButton", &GateManager::addGateButton)
                            .Op("AddGate", &GateManager::AddGate)
                            .Op("OnLoadData", &GateManager::OnLoadData)
                            .Rule(GateManagerRule)
                            .Done();
}  // namespace
