/*
 * Keeps one heap-allocated record per type name in a process-wide map and looks records up by that
 * name. Registration goes through Add, which hands back a blank record for the caller to fill in.
 * RemapFields starts from a component instead: it finds the record through the component's own
 * type name and runs the remappers stored there, doing nothing when the name is not registered.
 */
#include "platform/component_registry.h"

#include "platform/log.h"

namespace tarmac {

const OperationInfo* ComponentTypeInfo::FindOperation(std::string_view op) const {
  for (auto& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  // Built on the first call, so registrations made during static initialisation find it ready
  // whatever order the source files start in.
  static ComponentRegistry registry;
  return registry;
}

ComponentTypeInfo& ComponentRegistry::Add(std::string name) {
  auto& slot = types_[name];
  if (slot) {
    Log::Error("component type '" + name + "' is registered twice; the later registration wins");
  }
  // Replacing the record destroys the earlier one, so a reference from the first registration must
  // not be used after a second one of the same name.
  slot = std::make_unique<ComponentTypeInfo>();
  slot->name = std::move(name);
  return *slot;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (auto& [n, t] : types_) names.push_back(n);
  return names;
}

void ComponentRegistry::RemapFields(Component& c, const CloneMap& map) {
  const ComponentTypeInfo* info = Global().Find(c.TypeName());
  if (!info) return;
  for (auto& remap : info->remappers) remap(c, map);
}

}  // namespace tarmac
