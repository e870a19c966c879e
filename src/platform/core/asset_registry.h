// The asset registry: owns every loaded asset (event channels, settings tables, materials) and
// every object template, each under its content name (its path under the assets folder without
// the file suffix, e.g. "channels/OnLoadData"). Assets outlive scenes: a scene that names an
// asset already loaded gets the same object. Assets and templates have separate name spaces.
// One thread. The content loader fills it; code may add assets it builds itself.
//
//   auto* settings = loader.assets().Find<GameSettings>("settings/GameSettings");
//   SceneObject* plane = loader.assets().FindTemplate("templates/planes/Level1")->root();
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/object_template.h"

namespace tarmac {

class AssetRegistry {
 public:
  AssetRegistry() = default;
  ~AssetRegistry();
  AssetRegistry(const AssetRegistry&) = delete;
  AssetRegistry& operator=(const AssetRegistry&) = delete;

  // The asset under `name`, or null (also null when it has another type).
  Asset* Find(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const { return dynamic_cast<T*>(Find(name)); }
  ObjectTemplate* FindTemplate(std::string_view name) const;

  // Takes ownership; false (and the asset is destroyed) when the name is taken.
  bool Add(std::string name, std::unique_ptr<Asset> asset);
  bool AddTemplate(std::string name, std::unique_ptr<ObjectTemplate> tmpl);

  // The content name of a registered asset or template, or empty.
  std::string NameOf(const Asset& asset) const;
  // The template whose root is `root`, or null.
  ObjectTemplate* TemplateOfRoot(const SceneObject* root) const;

  std::vector<std::string> AssetNames() const;
  std::vector<std::string> TemplateNames() const;
  size_t size() const { return assets_.size() + templates_.size(); }

 private:
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
  std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> templates_;
};

}  // namespace tarmac
