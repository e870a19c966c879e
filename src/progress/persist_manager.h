// PersistManager: holds the progress record of the running game and writes the whole record to
// the save store every time one of its properties is set (no batching). Each game keeps its
// record in a file of its own, named in its scene (`saveFile`; the airport keeps the original
// "PersistData"), so neither game ever reads the other's fields. The record is read in the
// manager's creation step, so nothing in the scene can read or save the starting values over
// it, and announced on its first frame through `onLoadData`; components rebuild their state from
// listeners on that channel. Values read back are checked: counts and prices out of range and a
// balance that is not a number fall back (with a warning) to a sane value. Every save stamps the
// record with the wall-clock time (platform/core/wall_clock.h), from which a game measures how
// long the player was away (time_away.h).
// A singleton manager: reach it as PersistManager::Instance(). A manager in a newly loaded scene
// takes over from one kept across loads, so every scene load reads its own game's record.
// Main thread only.
//
//   PersistManager::Instance().Money(moneyValue);          // stores and saves
//   float price = PersistManager::Instance().AddButtonCostIndex();
//
// What each game keeps in the fields of its record:
//   field               airport                      club
//   money               the balance                  the balance
//   addButtonCostIndex  price of the next plane      customers bought (price = this x multiplier)
//   sizeUpButtonIndex   price of the next road       cabinet size step
//   incomeButtonIndex   price of the next gate       income step
//   mergeButtonIndex    merge price                  -
//   activeRoads/Gates   roads / gates opened         -
//   lvl1planes..        planes per level             -
//   balance             the balance (double)         the balance (double)
//   customersPlaced     -                            placed customers (level:stage:zone ...)
//   startPlanesGiven    spawners that gave their free plane   -
//   lastSaveTime        the wall-clock time of the last save (both games)
//   recentEarningsPerMinute  gate earnings per minute, last 5 min of play   -
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "foundation/events/base_event.h"
#include "foundation/singleton.h"
#include "progress/persist_data.h"
#include "progress/save_data.h"

namespace Game::Scripts::Managers {

class PersistManager : public Game::Scripts::Utilities::Singleton<PersistManager>,
                       public Game::Scripts::Interfaces::ISaveData {
  TARMAC_COMPONENT(PersistManager)

  // The largest count of planes of one level, and of any other saved number, read back as it
  // is; larger (or negative) ones are damage and fall back to the starting value.
  static constexpr std::int32_t kMaxSavedPlanes = 100000;
  static constexpr std::int32_t kMaxSavedNumber = 1000000000;
  // A balance beyond this is not a balance any play reaches: damage, like NaN.
  static constexpr double kMaxBalance = 1e30;
  // A save time after 3000-01-01 (or before 1970) is not a time any save was made at: damage.
  static constexpr double kMaxSaveTime = 32503680000;

  // Scene-configured: the starting record (the progress of a player with nothing stored), the
  // file this game's record is kept in, and the channel raised after every load.
  PersistData data;
  std::string saveFile = "PersistData";
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onLoadData;

  std::string DataKey() const override { return "PersistData"; }
  void SaveData() override;
  // Replaces `data` with the stored record (or keeps it when none is stored) and raises
  // `onLoadData`; a manager without a channel skips the raise.
  void LoadData() override;

  // Properties: the getter reads the field; the setter stores it and saves the whole record.
  // The balance is kept in double precision (and as a float in `money` for older readers).
  double Money() const { return data.balance; }
  void Money(double v);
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
  const std::string& CustomersPlaced() const { return data.customersPlaced; }
  void CustomersPlaced(const std::string& v) { Set(data.customersPlaced, v); }
  std::int32_t StartPlanesGiven() const { return data.startPlanesGiven; }
  void StartPlanesGiven(std::int32_t v) { Set(data.startPlanesGiven, v); }
  double RecentEarningsPerMinute() const { return data.recentEarningsPerMinute; }
  void RecentEarningsPerMinute(double v) { Set(data.recentEarningsPerMinute, v); }

  // The wall-clock time of the save the record was read from; empty when it holds none to
  // measure from: nothing stored (a first start), a file written before saves kept their time or
  // a time of 0 (written without a clock; all silently), or a time that is damaged or missing
  // (warned about when read).
  std::optional<double> LoadedSaveTime() const { return loadedSaveTime_; }

  // The starting record the scene gave (what a player with nothing stored has).
  const PersistData& StartingRecord() const { return start_; }
  // `v + by` without passing the int's range (a count or price kept in the record grows by it).
  static int Increment(int v, int by = 1) { return v > std::numeric_limits<int>::max() - by ? std::numeric_limits<int>::max() : v + by; }

  // First-frame step: announces the record read at creation.
  void OnStart() override;

 protected:
  bool ReplacesKept() const override { return true; }
  // Creation step of the live manager: reads the record.
  void OnRecorded() override { ReadRecord(); }

 private:
  void ReadRecord();
  void Raise();

  bool read_ = false;  // `data` holds a record read from the store (or kept for lack of one)
  std::optional<double> loadedSaveTime_;
  PersistData start_;  // the scene's starting record, as it was before the first read

  template <class F>
  void Set(F& field, F value) {
    field = value;
    SaveData();
  }
};

}  // namespace Game::Scripts::Managers
