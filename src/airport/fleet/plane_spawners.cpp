/*
 * Queues purchases, turns them into live planes, and rebuilds the fleet from the saved counts.
 * AddPlane pays and saves at once and leaves a timer; OnUpdate ages the timers and AddPlaneCheck
 * then asks a spawner for the plane. Road upgrades set three flags that decide which spawners and
 * merge points may be drawn. OnLoadData copies prices and counts from the record, then one routine
 * per level recreates the planes second by second, so during a restore the lists lag behind the
 * counts. Merging reads the same lists, counts and prices through the by-level lookups near the
 * end, and FleetRule checks the scene setup these paths index into.
 */
#include "airport/fleet/plane_spawners.h"

#include <algorithm>
#include <string>

#include "airport/fleet/plane.h"
#include "airport/fleet/route_points.h"
#include "airport/fleet/spawners.h"
#include "airport/infrastructure/road_expansion.h"
#include "foundation/hub/event_manager.h"
#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/text.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;
using tarmac::Ref;
using tarmac::SceneObject;

namespace {
constexpr int kPriceRiseMin = 6, kPriceRiseMax = 7;  // each purchase raises the plane price by one of them
// PlanesOfLevel returns a reference, so the empty answer for an unknown level needs an object that
// outlives the call.
const std::vector<Ref<SceneObject>> kNoPlanes;
}  // namespace

// ---- lifecycle

void PlaneSpawners::OnEnable() {
  // The pass-through handlers take an int that they ignore, the spend handlers take nothing; hence
  // two handlers for each button. For the merge button the two also differ in effect: a
  // pass-through may open the merge tutorial, a spend may not.
  EventManager::OnPassThrough.Add(this, &PlaneSpawners::CheckMoney);
  EventManager::OnPassThrough.Add(this, &PlaneSpawners::CheckMergeMoney);
  EventManager::OnMoneySpend.Add(this, &PlaneSpawners::CheckMoneyy);
  EventManager::OnMoneySpend.Add(this, &PlaneSpawners::CheckMergeMoneyy);
  EventManager::OnRoadLevelUpgrade.Add(this, &PlaneSpawners::CheckActivity);
}

// Mirrors OnEnable pair by pair; a subscription added there needs its removal here, or the event
// keeps a handler for a disabled controller.
void PlaneSpawners::OnDisable() {
  EventManager::OnPassThrough.Remove(this, &PlaneSpawners::CheckMoney);
  EventManager::OnPassThrough.Remove(this, &PlaneSpawners::CheckMergeMoney);
  EventManager::OnMoneySpend.Remove(this, &PlaneSpawners::CheckMoneyy);
  EventManager::OnMoneySpend.Remove(this, &PlaneSpawners::CheckMergeMoneyy);
  EventManager::OnRoadLevelUpgrade.Remove(this, &PlaneSpawners::CheckActivity);
}

void PlaneSpawners::OnStart() {
  CheckMoney(0);
  CheckMergeMoney(0);
  // The order found here matters: until further roads open, AddPlaneCheck uses take-off spawner 0
  // and landing spawner 1 of these lists.
  std::vector<TakingOffSpawner*> takeOff;
  std::vector<LandingSpawner*> landing;
  gameObject().GetComponentsInChildren<TakingOffSpawner>(takeOff, true);
  gameObject().GetComponentsInChildren<LandingSpawner>(landing, true);
  takingOffSpawners.assign(takeOff.begin(), takeOff.end());
  landingSpawners.assign(landing.begin(), landing.end());
  EventManager::OnTutorialPanel.Invoke(0, true);
}

// The spawn timer: each purchase waits its own second, so purchases close together each get
// their plane, in the order they were made.
void PlaneSpawners::OnUpdate() {
  if (spawnTimers.empty()) return;
  const float dt = tarmac::DeltaTime();
  // All timers grow by the same step and new ones join at the back with 0, so the front is the
  // oldest and testing it alone is enough. With {0.9, 0.4} and a step of 0.2 they become {1.1,
  // 0.6}: one plane is due, and 0.6 stays as lastSpawnTime.
  for (float& t : spawnTimers) t += dt;
  // A loop, not a single test, because one long frame can bring several purchases past the delay.
  // A timer at exactly 1.0 waits for the next frame.
  while (!spawnTimers.empty() && spawnTimers.front() > kSpawnDelay) {
    // The entry goes before the spawn is tried, so a purchase that finds no spawner is not tried
    // again on the next frame.
    spawnTimers.erase(spawnTimers.begin());
    AddPlaneCheck();
  }
  isTimer = !spawnTimers.empty();
  lastSpawnTime = isTimer ? spawnTimers.front() : 0;
}

// ---- buying

void PlaneSpawners::AddPlane() {
  // Closes tutorial panel 0, which OnStart opened, on the first purchase of the run.
  if (!isOnceAddPlane) {
    EventManager::OnTutorialPanel.Invoke(0, false);
    isOnceAddPlane = true;
  }
  spawnTimers.push_back(0);
  isTimer = true;
  if (MoneyPanel* panel = moneyPanel.Get()) panel->Spend(addPlaneButtonCost);
  EventManager::OnMoneySpend.Invoke();  // listeners still see the old price
  // The upper bound of Range is exclusive, hence the + 1: the draw is from 6 up to but not
  // including 8, so a price of 100 becomes 106 or 107.
  addPlaneButtonCost += static_cast<float>(tarmac::Random::Range(kPriceRiseMin, kPriceRiseMax + 1));
  PersistManager& progress = PersistManager::Instance();
  progress.AddButtonCostIndex(addPlaneButtonCost);
  // Counted and saved now, not when the plane appears: if the game closes during the delay, the
  // next restore still brings the plane. AddPlaneCheck therefore must not count it again.
  lvl1Planes = PersistManager::Increment(lvl1Planes);
  progress.Level1Planes(lvl1Planes);
  // The spend event refreshed this button with the old price, so it is refreshed again for the new
  // one. The merge price has not changed and needs no second pass.
  CheckMoney(0);
}

void PlaneSpawners::AddPlaneCheck() {
  PlaneSpawnerBase* spawner = nullptr;
  // Even odds between take-off and landing once the first take-off road is open; before that, both
  // outcomes of the draw end in the landing branch.
  if (tarmac::Random::Range(0, 2) == 0 && activateTakeOff1) {
    const int count = static_cast<int>(takingOffSpawners.size());
    const int index = activateTakeOff2 ? tarmac::Random::Range(0, count) : 0;
    if (index < count) spawner = takingOffSpawners[index].Get();
  } else {
    const int count = static_cast<int>(landingSpawners.size());
    // Landing index 1, the second spawner, is fixed until the second landing road opens; then the
    // draw covers the whole list. The bounds test below catches a scene with a single landing
    // spawner.
    const int index = activateLanding2 ? tarmac::Random::Range(0, count) : 1;
    if (index < count) spawner = landingSpawners[index].Get();
  }
  if (!spawner) {
    tarmac::Log::Error(gameObject().name() +
                       ": a bought plane has no spawner (the scene needs two landing spawners and a take-off "
                       "spawner below the fleet controller); it comes back with the next start");
    return;
  }
  // Joins the live list only; a null from the spawner adds nothing and leaves the count made at
  // purchase as it is.
  if (SceneObject* plane = spawner->SpawnPlane()) allPlanes.emplace_back(*plane);
}

// Changes neither the counts nor the record: for a free plane, TakeStartPlane has already done
// both.
void PlaneSpawners::UpdatePlaneList(SceneObject& newPlane) { allPlanes.emplace_back(newPlane); }

// Numbers take-off spawners first, then landing spawners: with two take-offs, the first landing
// spawner is 2. The number picks the spawner's bit in the saved record, so adding a take-off
// spawner or reordering them shifts bits in existing saves. It searches afresh instead of using
// the lists OnStart fills, so it also works before OnStart has run. Returns -1 for a spawner not
// found below this object.
int PlaneSpawners::SpawnerIndex(const PlaneSpawnerBase& spawner) const {
  std::vector<TakingOffSpawner*> takeOff;
  std::vector<LandingSpawner*> landing;
  gameObject().GetComponentsInChildren<TakingOffSpawner>(takeOff, true);
  gameObject().GetComponentsInChildren<LandingSpawner>(landing, true);
  for (size_t i = 0; i < takeOff.size(); ++i)
    if (takeOff[i] == &spawner) return static_cast<int>(i);
  for (size_t i = 0; i < landing.size(); ++i)
    if (landing[i] == &spawner) return static_cast<int>(takeOff.size() + i);
  return -1;
}

bool PlaneSpawners::TakeStartPlane(const PlaneSpawnerBase& spawner) {
  const int index = SpawnerIndex(spawner);
  if (index < 0 || index >= kMaxSpawners) return false;  // the content rules keep every spawner in range
  PersistManager& progress = PersistManager::Instance();
  const std::int32_t given = progress.StartPlanesGiven();
  // Index 2 gives bit 4; with 1 already stored, the record becomes 5. The limit of 31 spawners
  // keeps the highest index at 30, clear of the sign bit.
  const std::int32_t bit = std::int32_t{1} << index;
  if (given & bit) return false;
  if (restored) {
    lvl1Planes = PersistManager::Increment(lvl1Planes);
    // Set directly in the record instead of through Level1Planes, so the write below carries the
    // count and the mark together.
    progress.data.lvl1planes = lvl1Planes;
  } else {
    // Before the restore the record's count is the one to grow; the restore reads it and leaves
    // this live plane out.
    progress.data.lvl1planes = PersistManager::Increment(progress.data.lvl1planes);
    // The mirror lvl1Planes is left alone here, since OnLoadData overwrites it from the record.
    ++startPlanesEarly;
  }
  // One write for both: the plane is counted exactly when its spawner is marked as given.
  progress.StartPlanesGiven(given | bit);
  return true;
}

// ---- buttons

void PlaneSpawners::CheckMoney(int) { RefreshAddPlane(); }

void PlaneSpawners::CheckMoneyy() { RefreshAddPlane(); }

// True lets the refresh open the merge tutorial; used at start, on load, on a pass-through and
// after a merge.
void PlaneSpawners::CheckMergeMoney(int) { RefreshMerge(true); }

// Without the tutorial: used when money is spent and while AddPlaneCo is placing restored planes.
void PlaneSpawners::CheckMergeMoneyy() { RefreshMerge(false); }

void PlaneSpawners::RefreshAddPlane() {
  if (tarmac::Text* label = addPlaneButtonText.Get()) label->SetNumber("$", addPlaneButtonCost);
  if (tarmac::Button* button = add1LevelPlaneButton.Get()) {
    const MoneyPanel* panel = moneyPanel.Get();
    // The margin of 1 makes a price of 100 affordable from a balance of 99. RefreshMerge applies
    // the same margin, and without a money panel both buttons stay off.
    button->interactable = panel && addPlaneButtonCost <= panel->moneyValue + 1;
  }
}

void PlaneSpawners::RefreshMerge(bool tutorial) {
  if (tarmac::Text* label = mergeButtonText.Get()) label->SetWholeNumber("$", mergeButtonCost);
  tarmac::Button* button = mergeButton.Get();
  const MoneyPanel* panel = moneyPanel.Get();
  // Price comes first: when it is out of reach, neither the fleet nor the tutorial is looked at.
  if (!panel || panel->moneyValue + 1 < static_cast<float>(mergeButtonCost)) {
    if (button) button->interactable = false;
    return;
  }
  if (allPlanes.size() >= 3) {
    if (button) button->interactable = true;
    // The merge tutorial opens once, when a level-1 merge is possible and SizeUp reports
    // isOnceAddRoad2. Merge closes the panel, using isOnceMerge to know that it was opened.
    if (tutorial && !isOnceMerge) {
      const SizeUp* sizeUp = gameObject().GetComponent<SizeUp>();
      if (sizeUp && sizeUp->isOnceAddRoad2) {
        isOnceMerge = true;
        EventManager::OnTutorialPanel.Invoke(1, true);
      }
    }
    return;
  }
  bool mergeable = false;
  // Stops at level 8 because level 9 has no next level to merge into. Merge searches the same
  // range, so the button lights up only when Merge would find three planes.
  for (int level = 2; level <= 8; ++level) mergeable = mergeable || ListOfLevel(level)->size() >= 3;
  if (button) button->interactable = mergeable;
}

// ---- roads

void PlaneSpawners::CheckActivity(int value) {
  // Flags are only switched on here, and any value other than 0 and 1 means the second landing
  // road. RoadFlag uses the same mapping, so change both together.
  if (value == 0) activateTakeOff1 = true;
  else if (value == 1) activateTakeOff2 = true;
  else activateLanding2 = true;
}

bool PlaneSpawners::RoadFlag(int value) const {
  if (value == 0) return activateTakeOff1;
  if (value == 1) return activateTakeOff2;
  return activateLanding2;
}

// The flags are tested as a ladder: a later road widens the choice only when the earlier ones are
// open. With just the first take-off road, Range(0, 2) gives point 0 or 1; with both, 0 to 2; with
// all three roads, any point in the list.
int PlaneSpawners::MergePointIndex() const {
  if (!activateTakeOff1) return 0;
  if (!activateTakeOff2) return tarmac::Random::Range(0, 2);
  if (!activateLanding2) return tarmac::Random::Range(0, 3);
  return tarmac::Random::Range(0, static_cast<int>(MergePoints.size()));
}

// Null for an index outside the list as well as for a point that no longer exists; callers test
// for it before placing a plane.
SceneObject* PlaneSpawners::MergePointAt(int index) const {
  if (index < 0 || index >= static_cast<int>(MergePoints.size())) return nullptr;
  return MergePoints[index].Get();
}

// ---- loading and restoring

void PlaneSpawners::OnLoadData() {
  PersistManager& progress = PersistManager::Instance();
  // The price has to be in place before CheckMoney, which writes it on the label and compares it
  // with the balance. The merge price below follows the same order.
  addPlaneButtonCost = progress.AddButtonCostIndex();
  if (MoneyPanel* panel = moneyPanel.Get()) panel->UpdateUI();
  CheckMoney(0);
  mergeButtonCost = progress.MergeButtonIndex();
  if (MoneyPanel* panel = moneyPanel.Get()) panel->UpdateUI();
  CheckMergeMoney(0);
  const auto& d = progress.data;
  const int saved[kLevels] = {d.lvl1planes, d.lvl2planes, d.lvl3planes, d.lvl4planes, d.lvl5planes,
                              d.lvl6planes, d.lvl7planes, d.lvl8planes, d.lvl9planes};
  for (int level = 1; level <= kLevels; ++level) {
    int count = saved[level - 1];
    if (count < 0) {
      tarmac::Log::Warning("saved progress holds " + std::to_string(count) + " planes of level " +
                           std::to_string(level) + "; restoring none");
      count = 0;
    }
    *CountSlot(level) = count;
  }
  // Free planes given this run before the restore are live already: the restore leaves them out.
  restoreSkip = std::min(startPlanesEarly, lvl1Planes);
  // From here on TakeStartPlane raises the mirror as well as the record. The skip is fixed first;
  // the min keeps it from exceeding the level-1 count, so the restore count cannot go below zero.
  restored = true;
  AddPlanesAtStart();
}

void PlaneSpawners::AddPlanesAtStart() {
  int index[kLevels];
  // One draw per level, made up front, so the restored planes of a level share one merge point.
  for (int& i : index) i = MergePointIndex();
  for (int level = 1; level <= kLevels; ++level) {
    // Example: the record held 4 and two spawners gave their free plane before the load, so it now
    // holds 6. The skip is 2 and the routine creates 4, next to the 2 already live.
    const int count = *CountSlot(level) - (level == 1 ? restoreSkip : 0);
    // Each routine gets its count and point by value but its list by reference, and appends to
    // that member across its waits. The list must stay in place for as long as the routine runs.
    StartRoutine(AddPlaneCo(count, index[level - 1], *TemplateOfLevel(level), *ListOfLevel(level)));
  }
}

tarmac::Routine PlaneSpawners::AddPlaneCo(int PlaneCount, int MergePoint, Ref<SceneObject> PlanePrefab,
                                          std::vector<Ref<SceneObject>>& PlaneList) {
  for (int i = 0; i < PlaneCount; ++i) {
    // Point and template are looked up again on each turn, because either can go away during the
    // wait. A missing one skips that plane but still uses up the turn; the saved count is not
    // lowered.
    const SceneObject* point = MergePointAt(MergePoint);
    const SceneObject* original = PlanePrefab.Get();
    if (point && original) {
      SceneObject& plane =
          tarmac::Engine::Current().Instantiate(*original, point->transform().position(), point->transform().rotation());
      PlaneList.emplace_back(plane);
    }
    // Refreshed after each plane, so the merge button can light up as soon as the third of a level
    // stands, without waiting for the whole restore.
    CheckMergeMoneyy();
    co_await tarmac::WaitSeconds(1);
  }
}

// ---- levels

std::vector<Ref<SceneObject>>* PlaneSpawners::ListOfLevel(int level) {
  // Level 1 lives in allPlanes, which despite its name holds no other level. Merge and
  // RefreshMerge use the result without a null test, so they must stay within 1 to 9.
  switch (level) {
    case 1: return &allPlanes;
    case 2: return &level2Planes;
    case 3: return &level3Planes;
    case 4: return &level4Planes;
    case 5: return &level5Planes;
    case 6: return &level6Planes;
    case 7: return &level7Planes;
    case 8: return &level8Planes;
    case 9: return &level9Planes;
    default: return nullptr;
  }
}

const std::vector<Ref<SceneObject>>& PlaneSpawners::PlanesOfLevel(int level) const {
  // The cast only reuses the lookup above; nothing is changed through it. The caller gets the live
  // list, which changes as planes arrive and merge, not a snapshot.
  auto* list = const_cast<PlaneSpawners*>(this)->ListOfLevel(level);
  return list ? *list : kNoPlanes;
}

// Two things can be missing: the pointer is null for a level outside 1 to 9, and a valid pointer
// can still lead to a template that is gone, so callers also check Get().
const Ref<SceneObject>* PlaneSpawners::TemplateOfLevel(int level) const {
  const Ref<SceneObject>* templates[kLevels] = {&Level1Plane, &Level2Plane, &Level3Plane, &Level4Plane, &Level5Plane,
                                                &Level6Plane, &Level7Plane, &Level8Plane, &Level9Plane};
  return level >= 1 && level <= kLevels ? templates[level - 1] : nullptr;
}

// Gives loops and Merge one writable place per level, in the same order as the saved array in
// OnLoadData. Writing through it changes the mirror only; the record needs its own update.
int* PlaneSpawners::CountSlot(int level) {
  int* counts[kLevels] = {&lvl1Planes, &lvl2Planes, &lvl3Planes, &lvl4Planes, &lvl5Planes,
                          &lvl6Planes, &lvl7Planes, &lvl8Planes, &lvl9Planes};
  return level >= 1 && level <= kLevels ? counts[level - 1] : nullptr;
}

int PlaneSpawners::CountOfLevel(int level) const {
  const int* slot = const_cast<PlaneSpawners*>(this)->CountSlot(level);
  return slot ? *slot : 0;
}



// ---- content

namespace {
void RequirePlaneTemplate(tarmac::ContentRuleContext& ctx, const std::string& field, const Ref<SceneObject>& t) {
  // Stops here on failure, as the next line reads through the reference.
  if (!ctx.RequireTemplate(field, t)) return;
  if (!t->GetComponent<Plane>()) ctx.Problem(field, "the plane template needs a Plane component on its root");
}

// Reports problems one by one without stopping at the first, so a single check of the scene lists
// them together. Its requirements follow from the fixed indexes used above; a change to the
// spawner or merge-point choice has to be matched here.
void FleetRule(PlaneSpawners& s, tarmac::ContentRuleContext& ctx) {
  const Ref<SceneObject>* templates[] = {&s.Level1Plane, &s.Level2Plane, &s.Level3Plane, &s.Level4Plane, &s.Level5Plane,
                                         &s.Level6Plane, &s.Level7Plane, &s.Level8Plane, &s.Level9Plane};
  for (int i = 0; i < PlaneSpawners::kLevels; ++i)
    RequirePlaneTemplate(ctx, "Level" + std::to_string(i + 1) + "Plane", *templates[i]);

  // The merge-point index is drawn from {0, 1, 2} before the second landing road is open.
  ctx.RequireCount("MergePoints", s.MergePoints.size(), 3);
  for (size_t i = 0; i < s.MergePoints.size(); ++i) {
    const std::string field = "MergePoints[" + std::to_string(i) + "]";
    // The component is looked up only after the reference itself has passed. A failure names the
    // exact entry, such as MergePoints[2].
    if (ctx.Require(field, s.MergePoints[i]) && !s.MergePoints[i]->GetComponent<MergePoint>())
      ctx.Problem(field, "a merge point needs a MergePoint component");
  }

  const Ref<SceneObject>* screens[] = {&s.Lvl2UI, &s.Lvl3UI, &s.Lvl4UI, &s.Lvl5UI,
                                       &s.Lvl6UI, &s.Lvl7UI, &s.Lvl8UI, &s.Lvl9UI};
  // Index 0 stands for level 2, as level 1 has no unlock screen. currentObj is not required,
  // because OpenClaimUI sets it.
  for (int i = 0; i < 8; ++i) ctx.Require("Lvl" + std::to_string(i + 2) + "UI", *screens[i]);
  ctx.Require("Buttons", s.Buttons);
  ctx.Require("ClaimButton", s.ClaimButton);
  ctx.Require("moneyPanel", s.moneyPanel);
  ctx.Require("add1LevelPlaneButton", s.add1LevelPlaneButton);
  ctx.Require("addPlaneButtonText", s.addPlaneButtonText);
  ctx.Require("mergeButton", s.mergeButton);
  ctx.Require("mergeButtonText", s.mergeButtonText);

  // Bought planes come from the first take-off spawner and the second landing spawner until
  // the further roads open.
  if (SceneObject* self = ctx.object()) {
    std::vector<TakingOffSpawner*> takeOff;
    std::vector<LandingSpawner*> landing;
    self->GetComponentsInChildren<TakingOffSpawner>(takeOff, true);
    self->GetComponentsInChildren<LandingSpawner>(landing, true);
    if (takeOff.empty()) ctx.Problem("", "needs at least one TakingOffSpawner on its object or below it");
    // The sum counts both kinds because they share one run of bits: 20 take-off and 11 landing
    // spawners fit, one more of either does not.
    if (takeOff.size() + landing.size() > static_cast<size_t>(PlaneSpawners::kMaxSpawners))
      ctx.Problem("", "has " + std::to_string(takeOff.size() + landing.size()) + " spawners below it; at most " +
                          std::to_string(PlaneSpawners::kMaxSpawners) + " are remembered in the saved progress");
    if (landing.size() < 2)
      ctx.Problem("", "needs at least two LandingSpawners on its object or below it (found " +
                          std::to_string(landing.size()) + ")");
  }
}

// The initialiser runs the whole chain during static initialisation, which makes the component
// known before any scene needs it. The strings are the names scene data uses, so renaming one
// breaks scenes that refer to it even though the code still compiles.
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<PlaneSpawners>()
                            .Field("Level1Plane", &PlaneSpawners::Level1Plane)
                            .Field("Level2Plane", &PlaneSpawners::Level2Plane)
                            .Field("Level3Plane", &PlaneSpawners::Level3Plane)
                            .Field("Level4Plane", &PlaneSpawners::Level4Plane)
                            .Field("Level5Plane", &PlaneSpawners::Level5Plane)
                            .Field("Level6Plane", &PlaneSpawners::Level6Plane)
                            .Field("Level7Plane", &PlaneSpawners::Level7Plane)
                            .Field("Level8Plane", &PlaneSpawners::Level8Plane)
                            .Field("Level9Plane", &PlaneSpawners::Level9Plane)
                            .Field("Lvl2UI", &PlaneSpawners::Lvl2UI)
                            .Field("Lvl3UI", &PlaneSpawners::Lvl3UI)
                            .Field("Lvl4UI", &PlaneSpawners::Lvl4UI)
                            .Field("Lvl5UI", &PlaneSpawners::Lvl5UI)
                            .Field("Lvl6UI", &PlaneSpawners::Lvl6UI)
                            .Field("Lvl7UI", &PlaneSpawners::Lvl7UI)
                            .Field("Lvl8UI", &PlaneSpawners::Lvl8UI)
                            .Field("Lvl9UI", &PlaneSpawners::Lvl9UI)
                            .Field("Buttons", &PlaneSpawners::Buttons)
                            .Field("ClaimButton", &PlaneSpawners::ClaimButton)
                            .Field("currentObj", &PlaneSpawners::currentObj)
                            .Field("MergePoints", &PlaneSpawners::MergePoints)
                            .Field("moneyPanel", &PlaneSpawners::moneyPanel)
                            .Field("add1LevelPlaneButton", &PlaneSpawners::add1LevelPlaneButton)
                            .Field("addPlaneButtonText", &PlaneSpawners::addPlaneButtonText)
                            .Field("addPlaneButtonCost", &PlaneSpawners::addPlaneButtonCost)
                            .Field("mergeButton", &PlaneSpawners::mergeButton)
                            .Field("mergeButtonText", &PlaneSpawners::mergeButtonText)
                            .Field("mergeButtonCost", &PlaneSpawners::mergeButtonCost)
                            .Field("isOnceAddPlane", &PlaneSpawners::isOnceAddPlane)
                            .Op("AddPlane", &PlaneSpawners::AddPlane)
                            .Op("Merge", &PlaneSpawners::Merge)
                            .Op("Claim", &PlaneSpawners::Claim)
                            .Op("OnLoadData", &PlaneSpawners::OnLoadData)
                            .Rule(FleetRule)
                            .Done();
}  // namespace
