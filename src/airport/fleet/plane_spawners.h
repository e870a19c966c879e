// PlaneSpawners: the airport's fleet controller. Knows every live plane by level (1 to 9), sells
// level-1 planes (AddPlane; each purchase's plane arrives one second after it, from a spawner
// chosen by the open roads), merges three planes of a level into one of the next (Merge), shows
// and closes the unlock screens (OpenClaimUI, Claim), keeps the add-plane and merge buttons in
// step with the balance, and rebuilds the fleet from the saved counts at start (OnLoadData).
// The saved count of each level is the number of planes of that level the player owns: bought,
// made by merging, or the free plane each spawner gives the first time its road opens in a save
// (given once: the record remembers which spawners have given theirs). Merged planes are
// destroyed once their jump ends, so memory follows the live fleet.
// One per airport scene, on the object that also carries SizeUp and has the spawners below it.
// Main thread only.
//
//   add-plane button: {"object": "#spawners", "op": "AddPlane"}; merge button: "Merge"
//   spawner: if (fleet->TakeStartPlane(*this)) fleet->UpdatePlaneList(*SpawnPlane());
//   size-up: spawners->OpenClaimUI(UnlockUI); if (spawners->isOnceAddPlane) ...
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace tarmac {
class Button;
class Text;
}  // namespace tarmac

class MoneyPanel;
class PlaneSpawnerBase;
class TakingOffSpawner;
class LandingSpawner;

class PlaneSpawners : public tarmac::Component {
  TARMAC_COMPONENT(PlaneSpawners)

  static constexpr int kLevels = 9;
  static constexpr float kSpawnDelay = 1.0f;  // seconds from a purchase to its plane
  static constexpr int kMergePriceStep = 18;

  // Scene-configured: the template of a plane of each level.
  tarmac::Ref<tarmac::SceneObject> Level1Plane, Level2Plane, Level3Plane, Level4Plane, Level5Plane,
      Level6Plane, Level7Plane, Level8Plane, Level9Plane;

  // Unlock screens of levels 2 to 9, the button group they replace, the claim button, and the
  // screen shown now.
  tarmac::Ref<tarmac::SceneObject> Lvl2UI, Lvl3UI, Lvl4UI, Lvl5UI, Lvl6UI, Lvl7UI, Lvl8UI, Lvl9UI;
  tarmac::Ref<tarmac::SceneObject> Buttons;
  tarmac::Ref<tarmac::SceneObject> ClaimButton;
  tarmac::Ref<tarmac::SceneObject> currentObj;

  // Where restored and merged planes stand: point 0 from the start, 1 with the first take-off
  // road, 2 with the second, 3 and on with the second landing road. At least three.
  std::vector<tarmac::Ref<tarmac::SceneObject>> MergePoints;

  tarmac::Ref<MoneyPanel> moneyPanel;

  tarmac::Ref<tarmac::Button> add1LevelPlaneButton;
  tarmac::Ref<tarmac::Text> addPlaneButtonText;
  float addPlaneButtonCost = 0;  // price of the next plane; the saved price replaces it on load

  tarmac::Ref<tarmac::Button> mergeButton;
  tarmac::Ref<tarmac::Text> mergeButtonText;
  int mergeButtonCost = 0;  // price of the next merge; the saved price replaces it on load

  bool isOnceAddPlane = false;  // a plane has been bought in this run (read by SizeUp)

  // ---- entry points bound in the scene
  // Buys one level-1 plane: pays, raises the price by 6 or 7, saves price and count; the plane
  // is created one second later. The button's interactable state is the only guard.
  void AddPlane();
  // Merges the three oldest planes of the highest level from 8 down to 1 that has three, for
  // the merge price; does nothing when no level has three.
  void Merge();
  // Shows an unlock screen over the game's buttons (also used by SizeUp). Null shows none.
  void OpenClaimUI(const tarmac::Ref<tarmac::SceneObject>& obj);
  // Closes the shown unlock screen and brings the buttons back.
  void Claim();
  // The load-complete listener: saved prices and counts, then the fleet is rebuilt.
  void OnLoadData();

  // A spawner reports a plane it created on its own (its free plane, or AddPlane called by the
  // scene); it joins the level-1 list.
  void UpdatePlaneList(tarmac::SceneObject& newPlane);
  // Asked by a spawner on its first frame: true (and the plane counted and the spawner
  // remembered, both saved) when it has not given its free plane in this save yet.
  bool TakeStartPlane(const PlaneSpawnerBase& spawner);
  // At most this many spawners are remembered (one bit each in the record).
  static constexpr int kMaxSpawners = 31;

  // ---- read access (tools, tests)
  // The live planes of `level` (1..9) in order of arrival; empty for any other level.
  const std::vector<tarmac::Ref<tarmac::SceneObject>>& PlanesOfLevel(int level) const;
  // The saved-count mirror of `level` (1..9); 0 for any other level.
  int CountOfLevel(int level) const;
  int PendingPurchases() const { return static_cast<int>(spawnTimers.size()); }
  bool RoadFlag(int value) const;  // 0: first take-off road, 1: second, else second landing

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void CheckMoney(int value);
  void CheckMoneyy();
  void CheckMergeMoney(int value);
  void CheckMergeMoneyy();
  void RefreshAddPlane();
  void RefreshMerge(bool tutorial);
  void CheckActivity(int value);
  void AddPlaneCheck();
  void AddPlanesAtStart();
  tarmac::Routine AddPlaneCo(int PlaneCount, int MergePoint, tarmac::Ref<tarmac::SceneObject> PlanePrefab,
                             std::vector<tarmac::Ref<tarmac::SceneObject>>& PlaneList);

  int MergePointIndex() const;
  tarmac::SceneObject* MergePointAt(int index) const;
  std::vector<tarmac::Ref<tarmac::SceneObject>>* ListOfLevel(int level);
  const tarmac::Ref<tarmac::SceneObject>* TemplateOfLevel(int level) const;
  int* CountSlot(int level);
  // Stores the count of `level` in the progress record (which saves it).
  void SaveCount(int level);
  int SpawnerIndex(const PlaneSpawnerBase& spawner) const;

  std::vector<tarmac::Ref<TakingOffSpawner>> takingOffSpawners;
  std::vector<tarmac::Ref<LandingSpawner>> landingSpawners;

  std::vector<tarmac::Ref<tarmac::SceneObject>> allPlanes;  // level 1
  std::vector<tarmac::Ref<tarmac::SceneObject>> level2Planes, level3Planes, level4Planes, level5Planes,
      level6Planes, level7Planes, level8Planes, level9Planes;

  bool activateTakeOff1 = false;
  bool activateTakeOff2 = false;
  bool activateLanding2 = false;

  int lvl1Planes = 0, lvl2Planes = 0, lvl3Planes = 0, lvl4Planes = 0, lvl5Planes = 0, lvl6Planes = 0,
      lvl7Planes = 0, lvl8Planes = 0, lvl9Planes = 0;

  // The spawn timer: one entry per purchase whose plane is still to come, each the seconds
  // since that purchase, oldest first. lastSpawnTime mirrors the oldest, isTimer a non-empty
  // queue.
  std::vector<float> spawnTimers;
  float lastSpawnTime = 0;
  bool isTimer = false;

  bool restored = false;      // OnLoadData has run
  int startPlanesEarly = 0;   // free planes given (and counted) before OnLoadData restored the counts
  int restoreSkip = 0;        // of them, the ones the level-1 restore leaves out

  int val1 = 0, val2 = 0, val3 = 0, val4 = 0, val5 = 0, val6 = 0, val7 = 0, val8 = 0;  // val8: level 9
  bool isOnceMerge = false;
  bool isOnceMerge2 = false;
};
