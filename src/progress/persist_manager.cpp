#include "progress/persist_manager.h"

#include "platform/core/component_registry.h"
#include "platform/save/store.h"

namespace Game::Scripts::Managers {
namespace {
constexpr const char* kKey = "PersistData";
constexpr const char* kFile = "PersistData";
}  // namespace

// The record's fields, listed once for both the save layout and the content registry.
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
    DescribeFields(l);
    return l;
  }();
  return layout;
}

void PersistManager::SaveData() { tarmac::SaveStore::Shared().Save(kKey, data, kFile, PersistData::Layout()); }

void PersistManager::LoadData() {
  data = tarmac::SaveStore::Shared().Load(kKey, kFile, data, PersistData::Layout());
  if (auto* channel = onLoadData.Get()) channel->Raise();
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
                            .Field("onLoadData", &PersistManager::onLoadData)
                            .Op("SaveData", &PersistManager::SaveData)
                            .Op("LoadData", &PersistManager::LoadData)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Managers
