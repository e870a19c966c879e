// Assets: shared data objects that live independently of scenes (event channels, materials,
// settings tables). The content loader creates them and the asset registry owns them; scenes
// and components hold Ref<> to them. An asset type registers its fields like a component does
// (component_registry.h), under a type name of its own.
//
//   class GameSettings : public tarmac::Asset { TARMAC_ASSET(GameSettings) std::vector<int> prices; };
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/object.h"

namespace tarmac {

class Asset : public Object {
 public:
  virtual std::string_view TypeName() const = 0;
};

}  // namespace tarmac

#define TARMAC_ASSET(Type)                                                \
 public:                                                                  \
  static constexpr std::string_view StaticTypeName() { return #Type; }    \
  std::string_view TypeName() const override { return StaticTypeName(); } \
                                                                          \
 public:
