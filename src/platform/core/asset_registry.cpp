/*
 * Owns assets and templates in two maps keyed by content name, and hands out plain pointers that
 * stay valid while the registry lives, since entries are never replaced or removed singly. Add
 * sorts a new object into the right map by its runtime type. A name already taken keeps its first
 * object, and the newcomer is destroyed with an error logged.
 */
#include "platform/core/asset_registry.h"

#include "platform/core/log.h"

namespace tarmac {

AssetRegistry::~AssetRegistry() {
  // Templates first: their trees may refer to assets (weakly), never the other way round.
  templates_.clear();
  assets_.clear();
}

Asset* AssetRegistry::Find(std::string_view name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : it->second.get();
}

ObjectTemplate* AssetRegistry::FindTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

bool AssetRegistry::Add(std::string name, std::unique_ptr<Asset> asset) {
  if (!asset) return false;
  // A template passed as a plain asset moves to the template map, so it is checked against
  // template names only. Ownership leaves the old pointer before the new one takes it; otherwise
  // both would delete the object.
  if (auto* t = dynamic_cast<ObjectTemplate*>(asset.get())) {
    asset.release();
    return AddTemplate(std::move(name), std::unique_ptr<ObjectTemplate>(t));
  }
  if (assets_.count(name)) {
    Log::Error("asset '" + name + "' is already loaded; the new one is dropped");
    return false;
  }
  assets_.emplace(std::move(name), std::move(asset));
  return true;
}

bool AssetRegistry::AddTemplate(std::string name, std::unique_ptr<ObjectTemplate> tmpl) {
  if (!tmpl) return false;
  if (templates_.count(name)) {
    Log::Error("template '" + name + "' is already loaded; the new one is dropped");
    return false;
  }
  templates_.emplace(std::move(name), std::move(tmpl));
  return true;
}

std::string AssetRegistry::NameOf(const Asset& asset) const {
  // Scans both maps by address, so the cost grows with the number of entries.
  for (auto& [n, a] : assets_)
    if (a.get() == &asset) return n;
  for (auto& [n, t] : templates_)
    if (t.get() == &asset) return n;
  return {};
}

ObjectTemplate* AssetRegistry::TemplateOfRoot(const SceneObject* root) const {
  // Without this check, null would match a template that has no root.
  if (!root) return nullptr;
  for (auto& [n, t] : templates_)
    if (t->root() == root) return t.get();
  return nullptr;
}

// The map keeps its keys sorted, so names come out in alphabetical, not loading, order.
std::vector<std::string> AssetRegistry::AssetNames() const {
  std::vector<std::string> out;
  for (auto& [n, a] : assets_) out.push_back(n);
  return out;
}

std::vector<std::string> AssetRegistry::TemplateNames() const {
  std::vector<std::string> out;
  for (auto& [n, t] : templates_) out.push_back(n);
  return out;
}

}  // namespace tarmac
