/*
 * Looks up registered types by name and rewrites an instantiated copy's references. Add hands back
 * the TypeInfo that a builder then fills, and the lookups return pointers into that same storage.
 * RemapFields finds a component's TypeInfo by its type name and passes each field's address to
 * RemapField, which descends through lists and records until it meets refs or event targets.
 */
#include "platform/core/component_registry.h"

#include "platform/core/clone_map.h"
#include "platform/core/log.h"

namespace tarmac {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
  for (auto& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

TypeInfo& ComponentRegistry::Add(std::string name) {
  // A reference into the map: a second registration replaces the TypeInfo in the same slot, and
  // pointers to the earlier one dangle from then on.
  auto& slot = types_[name];
  if (slot) Log::Error("type '" + name + "' is registered twice; the later registration wins");
  slot = std::make_unique<TypeInfo>();
  slot->name = std::move(name);
  return *slot;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (auto& [n, t] : types_) names.push_back(n);
  return names;
}

namespace {
// A ref whose target has no copy in the map keeps pointing at the original. Asset refs match no
// branch, so copies go on sharing the asset.
void RemapField(const FieldInfo& f, void* field, const CloneMap& map) {
  if (f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef) {
    if (Object* target = f.getRef(field))
      if (Object* copy = map.Find(target)) f.setRef(field, copy);
  } else if (f.kind == FieldKind::Event) {
    for (Ref<Component>* target : f.eventTargets(field)) *target = map.Remap(*target);
  } else if (f.kind == FieldKind::List && f.element) {
    size_t n = f.listSize(field);
    // A list of 3 records with one ref each gives three calls here, each reaching the ref through
    // the Record branch.
    for (size_t i = 0; i < n; ++i) RemapField(*f.element, f.listAt(field, i), map);
  } else if (f.kind == FieldKind::Record) {
    if (const TypeInfo* record = ComponentRegistry::Global().Find(f.refType))
      for (auto& sub : record->fields)
        if (sub.recordMember) RemapField(sub, sub.recordMember(field), map);
  }
}
}  // namespace

void ComponentRegistry::RemapFields(Component& c, const CloneMap& map) {
  const TypeInfo* info = Global().Find(c.TypeName());
  if (!info) return;
  for (auto& f : info->fields) RemapField(f, f.address(c), map);
}

}  // namespace tarmac
