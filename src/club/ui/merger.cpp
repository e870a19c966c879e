/*
 * Merges three customers of one level into one of the next. SortCharacters chooses the group,
 * MergeCustomer checks that the next level's stage and template exist, removes the three, then
 * finds a zone and creates the replacement. Everything works on the CustomerController's live
 * list, so the removals must be finished before the floor is saved and the overlay is worked out
 * again.
 */
#include "club/ui/merger.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/random.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::UI {

using Characters::Customer;
using Characters::CustomerController;

void Merger::OnCreate() { _customerController = tarmac::Engine::Current().FindObjectOfType<CustomerController>(); }

template <class T>
std::optional<std::vector<T*>> Merger::SortCharacters(const std::vector<tarmac::Ref<T>>& input) const {
  const CustomerController* controller = _customerController.Get();
  if (!controller) return std::nullopt;
  // Levels that have a template for the level above them, highest first.
  int top = std::min(static_cast<int>(controller->customerPrefabs.size()) - 2, Characters::kStateCount - 2);
  // With 4 templates the search starts no higher than level 2, since level 3 has no template above
  // it. With fewer than two templates the start is negative and the loop never runs.
  for (int level = top; level >= 0; --level) {
    std::vector<T*> group;
    for (auto& ref : input)
      if (T* t = ref.Get(); t && static_cast<int>(t->state) == level) group.push_back(t);
    // The whole level is returned, not just three: of five customers at this level, MergeCustomer
    // uses the first three and leaves two.
    if (group.size() > 2) return group;
  }
  return std::nullopt;
}

// Unlike Adder's function of the same name, this one drops taken zones itself; IsAvailable is true
// when a zone is taken.
std::vector<Zones::Zone*> Merger::FindAvailableZone(const Zones::ZoneController& zoneController) {
  std::vector<Zones::Zone*> free;
  for (auto& stageRef : zoneController.stages) {
    Zones::Stage* stage = stageRef.Get();
    if (!stage || !stage->IsOpen) continue;
    for (auto& zone : stage->zones)
      if (Zones::Zone* z = zone.Get(); z && !z->IsAvailable) free.push_back(z);
  }
  return free;
}

// Does not look at whether the stage is open, so it also serves a stage about to be unlocked.
Zones::Zone* Merger::UnlockedAvailableZone(const Zones::ZoneController& zoneController, int index) {
  if (index < 0 || static_cast<size_t>(index) >= zoneController.stages.size()) return nullptr;
  Zones::Stage* stage = zoneController.stages[static_cast<size_t>(index)].Get();
  if (!stage || stage->zones.empty()) return nullptr;
  int pick = tarmac::Random::Range(0, static_cast<int>(stage->zones.size()));
  return stage->zones[static_cast<size_t>(pick)].Get();
}

void Merger::MergeCustomer() {
  CustomerController* controller = _customerController.Get();
  if (!controller) return;
  auto group = SortCharacters(controller->customers);
  if (!group) return;
  // SortCharacters never returns an empty group, so reading the first entry is valid. The level
  // doubles as the index of its template and its stage.
  int level = static_cast<int>((*group)[0]->state);
  int next = level + 1;

  // The stage and template of the next level must exist before anything changes (the content
  // rules guarantee both; a scene built otherwise refuses the merge).
  Zones::ZoneController* zones = controller->zoneController.Get();
  if (!zones || static_cast<size_t>(next) >= zones->stages.size()) return;
  Zones::Stage* stage = zones->stages[static_cast<size_t>(next)].Get();
  if (!stage || static_cast<size_t>(next) >= controller->customerPrefabs.size() ||
      !controller->customerPrefabs[static_cast<size_t>(next)])
    return;
  // Only tests that the closed stage can offer a zone, before any customer is removed; the pick is
  // dropped and a new one is drawn after the unlock.
  if (!stage->IsOpen && !UnlockedAvailableZone(*zones, next)) return;

  for (int i = 0; i < 3; ++i) {
    Customer* merged = (*group)[static_cast<size_t>(i)];
    // Stops earning at once, and is freed at the end of the frame: it is never used again.
    merged->gameObject().SetActive(false);
    tarmac::Engine::Current().Destroy(merged->gameObject());
    // Marks the zone free, so the three vacated zones can be chosen by the FindAvailableZone call
    // below.
    if (Zones::Zone* z = merged->currentZone.Get()) z->IsAvailable = false;
    auto& list = controller->customers;
    // The group holds its own pointers, so erasing from the controller's list does not disturb
    // this loop. Customers left in the list would be counted again by CheckMergeMoney.
    if (auto it = std::find(list.begin(), list.end(), tarmac::Ref<Customer>(merged)); it != list.end()) list.erase(it);
  }

  Zones::Zone* zone = nullptr;
  if (stage->IsOpen) {
    // The replacement may stand on any open stage, not just the one for its level.
    std::vector<Zones::Zone*> free = FindAvailableZone(*zones);
    if (!free.empty()) zone = free[static_cast<size_t>(tarmac::Random::Range(0, static_cast<int>(free.size())))];
    // Only customers placed without a zone can leave the list empty; stand the new one on its
    // own stage then.
    if (!zone) zone = UnlockedAvailableZone(*zones, next);
  } else {
    // Opening comes before placing: the first customer of a level goes on its own stage, not on a
    // zone from the general free list.
    stage->UnlockDanceArea();
    zone = UnlockedAvailableZone(*zones, next);
  }
  if (zone) controller->Create(next, *zone);
  controller->SaveFloor();
  CheckMergeMoney();
}

// The overlay hides only when a group exists and the balance covers upgradeCost. No method of this
// class sets upgradeCost; at its default of 0, only a negative balance would fail that test.
void Merger::CheckMergeMoney() {
  const CustomerController* controller = _customerController.Get();
  bool group = controller && SortCharacters(controller->customers).has_value();
  ShowGray(!group || Managers::PersistManager::Instance().Money() < upgradeCost);
}

namespace {
const bool registered = [] {
  auto b = tarmac::ComponentRegistry::Global().Register<Merger>();
  RegisterButtonBase(b)
      .Op("MergeCustomer", &Merger::MergeCustomer)
      .Op("CheckMergeMoney", &Merger::CheckMergeMoney)
      .Rule([](Merger&, tarmac::ContentRuleContext& ctx) {
        if (ctx.FindComponents<CustomerController>().empty())
          ctx.Problem("", "the scene needs a CustomerController for the merge button to work on");
      });
  return b.Done();
}();
}  // namespace

}  // namespace Game::Scripts::UI
