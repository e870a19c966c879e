// Merging and the unlock screens of the fleet controller (plane_spawners.h).
#include <algorithm>
#include <array>
#include <string>

#include "airport/fleet/plane_spawners.h"
#include "foundation/hub/event_manager.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;
using tarmac::Ref;
using tarmac::SceneObject;

namespace {
constexpr float kJumpPower = 1;
constexpr float kJumpSeconds = 0.5f;

int* SavedCountField(Game::Scripts::Managers::PersistData& d, int level) {
  int* fields[PlaneSpawners::kLevels] = {&d.lvl1planes, &d.lvl2planes, &d.lvl3planes, &d.lvl4planes, &d.lvl5planes,
                                         &d.lvl6planes, &d.lvl7planes, &d.lvl8planes, &d.lvl9planes};
  return level >= 1 && level <= PlaneSpawners::kLevels ? fields[level - 1] : nullptr;
}
}  // namespace

void PlaneSpawners::Merge() {
  // The highest level from 8 down to 1 with three planes; none: nothing happens, nothing is paid.
  int level = 0;
  for (int l = 8; l >= 1 && level == 0; --l)
    if (ListOfLevel(l)->size() >= 3) level = l;
  if (level == 0) return;
  SceneObject* point = MergePointAt(MergePointIndex());
  const SceneObject* merged = TemplateOfLevel(level + 1)->Get();
  if (!point || !merged) {
    tarmac::Log::Error(gameObject().name() + ": cannot merge level " + std::to_string(level) +
                       ": its merge point or the level " + std::to_string(level + 1) + " template is gone");
    return;
  }

  // The three oldest planes leave their list at once, so no later tap can take them again.
  std::vector<Ref<SceneObject>>& source = *ListOfLevel(level);
  const std::array<Ref<SceneObject>, 3> taken = {source[0], source[1], source[2]};
  source.erase(source.begin(), source.begin() + 3);

  if (isOnceMerge && !isOnceMerge2) {
    EventManager::OnTutorialPanel.Invoke(1, false);
    isOnceMerge2 = true;
  }
  if (MoneyPanel* panel = moneyPanel.Get()) panel->Spend(static_cast<float>(mergeButtonCost));
  // After the price is taken, so the other buttons light up only for what is left.
  EventManager::OnMoneySpend.Invoke();
  mergeButtonCost = PersistManager::Increment(mergeButtonCost, kMergePriceStep);
  PersistManager& progress = PersistManager::Instance();
  progress.MergeButtonIndex(mergeButtonCost);
  CheckMergeMoney(0);

  const tarmac::Vector3 at = point->transform().position();
  for (const auto& plane : taken) {
    // Never used again: freed, so memory follows the live fleet in long play.
    tarmac::Tween::Jump(plane, at, kJumpPower, 1, kJumpSeconds).OnComplete([plane] {
      if (SceneObject* p = plane.Get()) tarmac::Engine::Current().Destroy(*p);
    });
  }
  SceneObject& made = tarmac::Engine::Current().Instantiate(*merged, at, point->transform().rotation());
  ListOfLevel(level + 1)->emplace_back(made);

  // The counts follow the fleet: the three planes taken leave their level, the new one joins
  // the next; both go out in one write of the record.
  int& from = *CountSlot(level);
  from = std::max(0, from - 3);
  *CountSlot(level + 1) = PersistManager::Increment(*CountSlot(level + 1));
  *SavedCountField(progress.data, level) = from;
  SaveCount(level + 1);

  int* const shown[] = {&val1, &val2, &val3, &val4, &val5, &val6, &val7, &val8};
  const Ref<SceneObject>* screens[] = {&Lvl2UI, &Lvl3UI, &Lvl4UI, &Lvl5UI, &Lvl6UI, &Lvl7UI, &Lvl8UI, &Lvl9UI};
  int& once = *shown[level - 1];
  if (once > 0) return;
  once = 1;
  OpenClaimUI(*screens[level - 1]);
}

void PlaneSpawners::SaveCount(int level) {
  PersistManager& p = PersistManager::Instance();
  const int v = CountOfLevel(level);
  switch (level) {
    case 1: p.Level1Planes(v); break;
    case 2: p.Level2Planes(v); break;
    case 3: p.Level3Planes(v); break;
    case 4: p.Level4Planes(v); break;
    case 5: p.Level5Planes(v); break;
    case 6: p.Level6Planes(v); break;
    case 7: p.Level7Planes(v); break;
    case 8: p.Level8Planes(v); break;
    case 9: p.Level9Planes(v); break;
    default: break;
  }
}

void PlaneSpawners::OpenClaimUI(const Ref<SceneObject>& obj) {
  currentObj = obj;
  if (SceneObject* screen = obj.Get()) screen->SetActive(true);
  if (SceneObject* buttons = Buttons.Get()) buttons->SetActive(false);
  if (SceneObject* claim = ClaimButton.Get()) claim->SetActive(true);
}

void PlaneSpawners::Claim() {
  if (SceneObject* screen = currentObj.Get()) screen->SetActive(false);
  if (SceneObject* buttons = Buttons.Get()) buttons->SetActive(true);
  if (SceneObject* claim = ClaimButton.Get()) claim->SetActive(false);
}
