// Shared by the save store's tests: a progress struct shaped like the game's record (sixteen
// fields, in its order and types), its layout, and a temporary folder removed at the end.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/save/layout.h"
#include "platform/save/record.h"

namespace tarmac::testing {

// The key and file name the airport's record uses, which the store's tests save under.
constexpr const char* kKey = "PersistData";
constexpr const char* kFile = "PersistData";

struct Progress {
  float money = 0;
  float addButtonCostIndex = 0;
  std::int32_t sizeUpButtonIndex = 0;
  std::int32_t incomeButtonIndex = 0;
  std::int32_t mergeButtonIndex = 0;
  std::int32_t activeRoads = 0;
  std::int32_t activeGates = 0;
  std::int32_t lvl1planes = 0, lvl2planes = 0, lvl3planes = 0, lvl4planes = 0, lvl5planes = 0;
  std::int32_t lvl6planes = 0, lvl7planes = 0, lvl8planes = 0, lvl9planes = 0;
  bool operator==(const Progress&) const = default;

  static constexpr std::int32_t Progress::*kInts[] = {
      &Progress::sizeUpButtonIndex, &Progress::incomeButtonIndex, &Progress::mergeButtonIndex,
      &Progress::activeRoads,       &Progress::activeGates,       &Progress::lvl1planes,
      &Progress::lvl2planes,        &Progress::lvl3planes,        &Progress::lvl4planes,
      &Progress::lvl5planes,        &Progress::lvl6planes,        &Progress::lvl7planes,
      &Progress::lvl8planes,        &Progress::lvl9planes};
  static const auto& Ints() { return kInts; }

  // Every field follows from one counter, so a mix of two saves is caught.
  static Progress FromCounter(std::int32_t n) {
    Progress p;
    p.money = static_cast<float>(n) + 0.5f;
    p.addButtonCostIndex = static_cast<float>(n) * 2;
    int k = 3;
    for (std::int32_t Progress::*m : Ints()) p.*m = n * k++;
    return p;
  }
  // The counter when every field agrees with it; -1 otherwise.
  std::int32_t Counter() const {
    auto n = static_cast<std::int32_t>(addButtonCostIndex / 2);
    return *this == FromCounter(n) ? n : -1;
  }
};

inline const SaveLayout<Progress>& ProgressLayout() {
  static const SaveLayout<Progress> layout = SaveLayout<Progress>()
                                                 .Field("money", &Progress::money)
                                                 .Field("addButtonCostIndex", &Progress::addButtonCostIndex)
                                                 .Field("sizeUpButtonIndex", &Progress::sizeUpButtonIndex)
                                                 .Field("incomeButtonIndex", &Progress::incomeButtonIndex)
                                                 .Field("mergeButtonIndex", &Progress::mergeButtonIndex)
                                                 .Field("activeRoads", &Progress::activeRoads)
                                                 .Field("activeGates", &Progress::activeGates)
                                                 .Field("lvl1planes", &Progress::lvl1planes)
                                                 .Field("lvl2planes", &Progress::lvl2planes)
                                                 .Field("lvl3planes", &Progress::lvl3planes)
                                                 .Field("lvl4planes", &Progress::lvl4planes)
                                                 .Field("lvl5planes", &Progress::lvl5planes)
                                                 .Field("lvl6planes", &Progress::lvl6planes)
                                                 .Field("lvl7planes", &Progress::lvl7planes)
                                                 .Field("lvl8planes", &Progress::lvl8planes)
                                                 .Field("lvl9planes", &Progress::lvl9planes);
  return layout;
}

// Floats compared by their bits, so NaN and -0 round trips are checked exactly.
inline bool SameBits(const SaveValue& a, const SaveValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) return std::memcmp(x, &std::get<float>(b), sizeof(float)) == 0;
  if (const double* x = std::get_if<double>(&a)) return std::memcmp(x, &std::get<double>(b), sizeof(double)) == 0;
  return a == b;
}

inline bool SameBits(const SaveRecord& a, const SaveRecord& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.fields()[i].name != b.fields()[i].name || !SameBits(a.fields()[i].value, b.fields()[i].value)) return false;
  }
  return true;
}

// A new, empty folder under the test temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string base = ::testing::TempDir();
    if (base.empty()) base = "/tmp/";
    if (base.back() != '/') base += '/';
    for (int i = 0;; ++i) {
      path_ = base + "tarmac-save-" + Seed() + "-" + std::to_string(i);
      std::error_code ec;
      if (std::filesystem::create_directory(path_, ec)) break;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  static std::string Seed() {
    static int counter = 0;
    return std::to_string(::getpid()) + "-" + std::to_string(++counter);
  }
  std::string path_;
};

}  // namespace tarmac::testing
