#include "progress/persist_manager.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/save/store.h"

namespace Game::Scripts::Managers {
namespace {
constexpr const char* kKey = "PersistData";

bool SaneBalance(double v) { return std::isfinite(v) && std::fabs(v) <= PersistManager::kMaxBalance; }

bool SaneSaveTime(double t) { return std::isfinite(t) && t > 0 && t <= PersistManager::kMaxSaveTime; }

// The type code of the field of that name an encoded record stores; empty when it stores none.
std::optional<std::uint8_t> StoredType(std::string_view encoded, std::string_view name) {
  std::vector<tarmac::EncodedSaveField> fields;
  if (!tarmac::SplitSaveRecord(encoded, fields)) return std::nullopt;
  for (const auto& f : fields)
    if (f.name == name) return f.typeCode;
  return std::nullopt;
}

bool Stores(std::string_view encoded, std::string_view name) { return StoredType(encoded, name).has_value(); }

// The balance as the float field holds it: within the float's range (a balance that far is
// never reached), NaN and infinities as they are.
float BalanceAsFloat(double v) {
  if (!std::isfinite(v)) return static_cast<float>(v);
  return static_cast<float>(std::fmax(-PersistManager::kMaxBalance, std::fmin(PersistManager::kMaxBalance, v)));
}

// The float balance changed on its own (a tool, an older writer): it is the balance.
void KeepBalanceInStep(PersistData& d) {
  if (BalanceAsFloat(d.balance) != d.money && !(std::isnan(d.balance) && std::isnan(d.money))) d.balance = d.money;
}

// `into` with every field `encoded` stores; a record without the double balance (older files)
// takes it from the float one.
void ApplyStored(std::string_view encoded, PersistData& into) {
  PersistData::Layout().Apply(encoded, into);
  if (!Stores(encoded, "balance")) into.balance = into.money;
  KeepBalanceInStep(into);
}
}  // namespace

// The record's fields, listed once for both the save layout and the content registry. The double
// balance and the later fields are saved only: a scene gives the starting balance in `money`.
template <class Builder>
Builder& DescribeFields(Builder& b) {
  return b.Field("money", &PersistData::money)
      .Field("addButtonCostIndex", &PersistData::addButtonCostIndex)
      .Field("sizeUpButtonIndex", &PersistData::sizeUpButtonIndex)
      .Field("incomeButtonIndex", &PersistData::incomeButtonIndex)
      .Field("mergeButtonIndex", &PersistData::mergeButtonIndex)
      .Field("activeRoads", &PersistData::activeRoads)
      .Field("activeGates", &PersistData::activeGates)
      .Field("lvl1planes", &PersistData::lvl1planes)
      .Field("lvl2planes", &PersistData::lvl2planes)
      .Field("lvl3planes", &PersistData::lvl3planes)
      .Field("lvl4planes", &PersistData::lvl4planes)
      .Field("lvl5planes", &PersistData::lvl5planes)
      .Field("lvl6planes", &PersistData::lvl6planes)
      .Field("lvl7planes", &PersistData::lvl7planes)
      .Field("lvl8planes", &PersistData::lvl8planes)
      .Field("lvl9planes", &PersistData::lvl9planes);
}

const tarmac::SaveLayout<PersistData>& PersistData::Layout() {
  static const auto layout = [] {
    tarmac::SaveLayout<PersistData> l;
    DescribeFields(l)
        .Field("balance", &PersistData::balance)
        .Field("customersPlaced", &PersistData::customersPlaced)
        .Field("startPlanesGiven", &PersistData::startPlanesGiven)
        .Field("lastSaveTime", &PersistData::lastSaveTime)
        .Field("recentEarningsPerMinute", &PersistData::recentEarningsPerMinute);
    return l;
  }();
  return layout;
}

void PersistManager::SaveData() {
  KeepBalanceInStep(data);
  // A clock that gives no usable time leaves the last good stamp.
  if (const double now = tarmac::WallClock::Now(); SaneSaveTime(now)) data.lastSaveTime = now;
  tarmac::SaveStore::Shared().Save(kKey, data, saveFile, PersistData::Layout());
}

void PersistManager::Money(double v) {
  data.balance = v;
  data.money = BalanceAsFloat(v);
  SaveData();
}

void PersistManager::LoadData() {
  ReadRecord();
  Raise();
}

void PersistManager::OnStart() { Raise(); }


void PersistManager::Raise() {
  if (auto* channel = onLoadData.Get()) channel->Raise();
}

void PersistManager::ReadRecord() {
  if (!read_) {
    start_ = data;
    start_.balance = start_.money;  // a scene gives the starting balance as a float
  }
  const PersistData& start = start_;
  PersistData loaded = start;
  tarmac::SaveStore& store = tarmac::SaveStore::Shared();
  auto warn = [&](const std::string& what) {
    tarmac::Log::Warning("saved progress in '" + store.backend().Describe(saveFile) + "': " + what);
  };
  loadedSaveTime_.reset();
  if (const std::string* encoded = store.FindEncoded(kKey, saveFile)) {
    ApplyStored(*encoded, loaded);
    // The time of the save, to measure the time away from. A file from before saves kept it has
    // neither it nor the earnings rate written beside it, and a record written without a clock
    // (by a tool) holds 0: nothing to measure, nothing to warn about. A record with the rate but
    // no time, or with a time that is not one, has lost it.
    const std::optional<std::uint8_t> timeType = StoredType(*encoded, "lastSaveTime");
    if (timeType == static_cast<std::uint8_t>(tarmac::SaveValueType::Double) && loaded.lastSaveTime == 0) {
      // never stamped
    } else if (!timeType) {
      if (Stores(*encoded, "recentEarningsPerMinute"))
        warn("the time of the last save is missing; nothing is earned for the time away");
    } else if (*timeType != static_cast<std::uint8_t>(tarmac::SaveValueType::Double)) {
      warn("the time of the last save is not stored as a number of seconds; nothing is earned for the time away");
    } else if (!SaneSaveTime(loaded.lastSaveTime)) {
      warn("the time of the last save, " + std::to_string(loaded.lastSaveTime) +
           ", is not a time; nothing is earned for the time away");
    } else {
      loadedSaveTime_ = loaded.lastSaveTime;
    }
    if (!loadedSaveTime_) loaded.lastSaveTime = 0;
    if (!SaneBalance(loaded.balance)) {
      // The last sane balance: the newest older copy that has one, else the starting balance.
      double sane = start.balance;
      bool older = false;
      for (const std::string* copy : store.FindOlderEncoded(kKey, saveFile)) {
        PersistData earlier = start;
        ApplyStored(*copy, earlier);
        if (SaneBalance(earlier.balance)) {
          sane = earlier.balance;
          older = true;
          break;
        }
      }
      warn("the balance " + std::to_string(loaded.balance) + " is not a usable number; using " +
           (older ? "the last sane one of an older copy, " : "the starting balance, ") + std::to_string(sane));
      loaded.balance = sane;
    }
  }
  auto check = [&](const char* name, std::int32_t& field, std::int32_t from, std::int32_t max) {
    if (field >= 0 && field <= max) return;
    warn(std::string(name) + " is " + std::to_string(field) + ", outside 0 to " + std::to_string(max) +
         "; using " + std::to_string(from));
    field = from;
  };
  check("sizeUpButtonIndex", loaded.sizeUpButtonIndex, start.sizeUpButtonIndex, kMaxSavedNumber);
  check("incomeButtonIndex", loaded.incomeButtonIndex, start.incomeButtonIndex, kMaxSavedNumber);
  check("mergeButtonIndex", loaded.mergeButtonIndex, start.mergeButtonIndex, kMaxSavedNumber);
  check("activeRoads", loaded.activeRoads, start.activeRoads, kMaxSavedNumber);
  check("activeGates", loaded.activeGates, start.activeGates, kMaxSavedNumber);
  std::int32_t* planes[] = {&loaded.lvl1planes, &loaded.lvl2planes, &loaded.lvl3planes, &loaded.lvl4planes, &loaded.lvl5planes,
                            &loaded.lvl6planes, &loaded.lvl7planes, &loaded.lvl8planes, &loaded.lvl9planes};
  const std::int32_t* startPlanes[] = {&start.lvl1planes, &start.lvl2planes, &start.lvl3planes,
                                       &start.lvl4planes, &start.lvl5planes, &start.lvl6planes,
                                       &start.lvl7planes, &start.lvl8planes, &start.lvl9planes};
  for (int i = 0; i < 9; ++i) {
    const std::string name = "lvl" + std::to_string(i + 1) + "planes";
    check(name.c_str(), *planes[i], *startPlanes[i], kMaxSavedPlanes);
  }
  const float cost = loaded.addButtonCostIndex;
  if (!(std::isfinite(cost) && cost >= 0 && cost <= static_cast<float>(kMaxSavedNumber))) {
    warn("addButtonCostIndex is " + std::to_string(cost) + ", outside 0 to " + std::to_string(kMaxSavedNumber) +
         "; using " + std::to_string(start.addButtonCostIndex));
    loaded.addButtonCostIndex = start.addButtonCostIndex;
  }
  const double rate = loaded.recentEarningsPerMinute;
  if (!(std::isfinite(rate) && rate >= 0 && rate <= kMaxBalance)) {
    warn("recentEarningsPerMinute is " + std::to_string(rate) + ", outside 0 to " + std::to_string(kMaxBalance) + "; using 0");
    loaded.recentEarningsPerMinute = 0;
  }
  loaded.money = BalanceAsFloat(loaded.balance);
  data = loaded;
  read_ = true;
}

namespace {
// Content writes the starting record inline, field by field.
const bool registeredData = [] {
  auto builder = tarmac::ComponentRegistry::Global().RegisterRecord<PersistData>();
  DescribeFields(builder);
  return true;
}();
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<PersistManager>()
                            .Field("dontDestroy", &PersistManager::dontDestroy)
                            .Field("data", &PersistManager::data)
                            .Field("saveFile", &PersistManager::saveFile)
                            .Field("onLoadData", &PersistManager::onLoadData)
                            .Op("SaveData", &PersistManager::SaveData)
                            .Op("LoadData", &PersistManager::LoadData)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Managers
