// ISaveData: what a component that saves and loads a record of its own offers.
#pragma once

#include <string>

namespace Game::Scripts::Interfaces {

class ISaveData {
 public:
  virtual ~ISaveData() = default;
  virtual std::string DataKey() const = 0;
  virtual void SaveData() = 0;
  virtual void LoadData() = 0;
};

}  // namespace Game::Scripts::Interfaces
