// PersistManager: holds the one progress record and writes the whole record to the save store
// every time one of its properties is set (no batching). It loads the record on its first frame
// and then raises `onLoadData`; components rebuild their state from listeners on that channel.
// A singleton manager: reach it as PersistManager::Instance(). Main thread only.
//
//   PersistManager::Instance().Money(moneyValue);          // stores and saves
//   float price = PersistManager::Instance().AddButtonCostIndex();
//
// What each game keeps in the shared fields:
//   field               airport                      club
//   money               the balance                  the balance
//   addButtonCostIndex  price of the next plane      customers bought (price = this x multiplier)
//   sizeUpButtonIndex   price of the next road       cabinet size step
//   incomeButtonIndex   price of the next gate       income step
//   mergeButtonIndex    merge price                  -
//   activeRoads/Gates   roads / gates opened         -
//   lvl1planes..        planes per level             -
#pragma once

#include <string>

#include "foundation/events/base_event.h"
#include "foundation/singleton.h"
#include "progress/persist_data.h"
#include "progress/save_data.h"

namespace Game::Scripts::Managers {

class PersistManager : public Game::Scripts::Utilities::Singleton<PersistManager>,
                       public Game::Scripts::Interfaces::ISaveData {
  TARMAC_COMPONENT(PersistManager)

  // Scene-configured: the starting record (the progress of a player with nothing stored) and
  // the channel raised after every load.
  PersistData data;
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLoadData;

  std::string DataKey() const override { return "PersistData"; }
  void SaveData() override;
  // Replaces `data` with the stored record (or keeps it when none is stored) and raises
  // `onLoadData`; a manager without a channel skips the raise.
  void LoadData() override;

  // Properties: the getter reads the field; the setter stores it and saves the whole record.
  float Money() const { return data.money; }
  void Money(float v) { Set(data.money, v); }
  float AddButtonCostIndex() const { return data.addButtonCostIndex; }
  void AddButtonCostIndex(float v) { Set(data.addButtonCostIndex, v); }
  int SizeUpButtonIndex() const { return data.sizeUpButtonIndex; }
  void SizeUpButtonIndex(int v) { Set(data.sizeUpButtonIndex, v); }
  int IncomeButtonIndex() const { return data.incomeButtonIndex; }
  void IncomeButtonIndex(int v) { Set(data.incomeButtonIndex, v); }
  int MergeButtonIndex() const { return data.mergeButtonIndex; }
  void MergeButtonIndex(int v) { Set(data.mergeButtonIndex, v); }
  int ActiveRoads() const { return data.activeRoads; }
  void ActiveRoads(int v) { Set(data.activeRoads, v); }
  int ActiveGates() const { return data.activeGates; }
  void ActiveGates(int v) { Set(data.activeGates, v); }
  int Level1Planes() const { return data.lvl1planes; }
  void Level1Planes(int v) { Set(data.lvl1planes, v); }
  int Level2Planes() const { return data.lvl2planes; }
  void Level2Planes(int v) { Set(data.lvl2planes, v); }
  int Level3Planes() const { return data.lvl3planes; }
  void Level3Planes(int v) { Set(data.lvl3planes, v); }
  int Level4Planes() const { return data.lvl4planes; }
  void Level4Planes(int v) { Set(data.lvl4planes, v); }
  int Level5Planes() const { return data.lvl5planes; }
  void Level5Planes(int v) { Set(data.lvl5planes, v); }
  int Level6Planes() const { return data.lvl6planes; }
  void Level6Planes(int v) { Set(data.lvl6planes, v); }
  int Level7Planes() const { return data.lvl7planes; }
  void Level7Planes(int v) { Set(data.lvl7planes, v); }
  int Level8Planes() const { return data.lvl8planes; }
  void Level8Planes(int v) { Set(data.lvl8planes, v); }
  int Level9Planes() const { return data.lvl9planes; }
  void Level9Planes(int v) { Set(data.lvl9planes, v); }

  // First-frame step: one load.
  void OnStart() override { LoadData(); }

 private:
  template <class F>
  void Set(F& field, F value) {
    field = value;
    SaveData();
  }
};

}  // namespace Game::Scripts::Managers
