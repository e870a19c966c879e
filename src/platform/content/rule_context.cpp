/*
 * Gives content rules the means to look around in one file and to report what is wrong. A
 * ContentRuleContext checks counts, ranges and template references and turns a failed check into a
 * ContentProblem with its file, object path and field. Behind it, a ContentRuleFile finds the
 * components of a type and the templates that can be reached from one, and caches each answer for
 * later rules. RefWalk supplies the template links by following registered fields through lists,
 * records and assets.
 */
#include "platform/content/rule_context.h"

#include <algorithm>
#include <set>

#include "platform/content/value.h"
#include "platform/core/component_registry.h"

namespace tarmac {
namespace {

// The root of the template `target` belongs to (an object, a component on one, or a template
// asset), or null when it is in a scene or is another asset.
SceneObject* TemplateRootOf(Object* target) {
  SceneObject* object = nullptr;
  if (auto* t = dynamic_cast<ObjectTemplate*>(target)) object = t->root();
  else if (auto* c = dynamic_cast<Component*>(target)) object = &c->gameObject();
  else object = dynamic_cast<SceneObject*>(target);
  while (object && object->parent()) object = object->parent();
  return ObjectTemplate::IsTemplateRoot(object) ? object : nullptr;
}

// Everything one field refers to: templates are collected, assets are followed into their own
// fields (once each).
class RefWalk {
 public:
  std::vector<SceneObject*> templates;

  // Field unwraps lists and records down to single references, Target sorts those, and an asset
  // found there comes back here to have its own fields walked.
  void Object(const TypeInfo& type, tarmac::Object& owner) {
    for (const FieldInfo& f : type.fields)
      if (f.address) Field(f, f.address(owner));
  }

 private:
  void Field(const FieldInfo& f, void* addr) {
    switch (f.kind) {
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
      case FieldKind::AssetRef: Target(f.getRef ? f.getRef(addr) : nullptr); return;
      case FieldKind::List:
        if (f.element && f.listSize && f.listAt)
          for (size_t i = 0, n = f.listSize(addr); i < n; ++i) Field(*f.element, f.listAt(addr, i));
        return;
      case FieldKind::Record:
        if (const TypeInfo* rec = ComponentRegistry::Global().Find(f.refType))
          for (const FieldInfo& sub : rec->fields)
            if (sub.recordMember) Field(sub, sub.recordMember(addr));
        return;
      default: return;
    }
  }

  void Target(tarmac::Object* target) {
    if (!target) return;
    if (SceneObject* root = TemplateRootOf(target)) {
      // The walk stops at a template; Reachable goes on from it. The same root may be listed more
      // than once.
      templates.push_back(root);
      return;
    }
    auto* asset = dynamic_cast<Asset*>(target);
    // The asset is marked before its fields are walked, which ends the recursion when two assets
    // name each other.
    if (!asset || !assets_.insert(asset).second) return;
    if (const TypeInfo* type = ComponentRegistry::Global().Find(asset->TypeName())) Object(*type, *asset);
  }

  std::set<const Asset*> assets_;
};

// The other templates a template's tree names directly (references inside the tree itself,
// to its own root included, are its own business).
std::vector<SceneObject*> NamedBy(SceneObject& root) {
  RefWalk walk;
  root.ForEachInHierarchy([&](SceneObject& o) {
    for (auto& c : o.components())
      if (const TypeInfo* type = ComponentRegistry::Global().Find(c->TypeName())) walk.Object(*type, *c);
  });
  // A reference to any object inside the tree was recorded as this root. Left in, it would make a
  // template with internal references look as if it led back to itself.
  std::erase(walk.templates, &root);
  return walk.templates;
}

std::string NameOf(const SceneObject* root) { return Quote(root->name()); }

}  // namespace

std::vector<Component*> ContentRuleFile::ComponentsOf(std::type_index type, bool (*is)(const Component&)) const {
  auto it = byType_.find(type);
  if (it == byType_.end()) {
    std::vector<Ref<Component>> found;
    for (SceneObject* r : roots_)
      r->ForEachInHierarchy([&](SceneObject& o) {
        for (auto& c : o.components())
          if (is(*c)) found.emplace_back(c.get());
      });
    // Kept as Refs, so a component destroyed after the search drops out of later answers.
    // Components added after the first call for a type are not found.
    it = byType_.emplace(type, std::move(found)).first;
  }
  std::vector<Component*> out;
  for (auto& ref : it->second)
    if (Component* c = ref.Get()) out.push_back(c);
  return out;
}

const std::vector<SceneObject*>& ContentRuleFile::Reachable(SceneObject* root) const {
  if (auto it = reachable_.find(root); it != reachable_.end()) return it->second;
  // Breadth first over the template graph; each template's own list is found once.
  std::vector<SceneObject*> out;
  // The starting root is not marked as seen, so it turns up in the result exactly when a cycle
  // leads back to it. If A names B and B names A, the queue from A runs B, A and the result is {B,
  // A}; if B names nothing, it is {B}.
  std::set<const SceneObject*> seen;
  std::vector<SceneObject*> queue = NamedBy(*root);
  for (size_t i = 0; i < queue.size(); ++i) {
    SceneObject* t = queue[i];
    if (!seen.insert(t).second) continue;
    out.push_back(t);
    for (SceneObject* next : NamedBy(*t))
      if (!seen.count(next)) queue.push_back(next);
  }
  return reachable_.emplace(root, std::move(out)).first->second;
}

void ContentRuleContext::Problem(std::string_view field, std::string_view message) {
  ContentProblem p;
  p.file = file_;
  p.object = objectPath_;
  // Without a field, the prefix "Gate." loses its dot and the problem names just "Gate".
  if (!field.empty()) p.field = fieldPrefix_ + std::string(field);
  else if (!fieldPrefix_.empty() && fieldPrefix_.back() == '.') p.field = fieldPrefix_.substr(0, fieldPrefix_.size() - 1);
  p.message = std::string(message);
  sink_->push_back(std::move(p));
  reported_++;
}

bool ContentRuleContext::RequireCount(std::string_view field, size_t count, size_t atLeast) {
  if (count >= atLeast) return true;
  Problem(field, "needs at least " + std::to_string(atLeast) + (atLeast == 1 ? " entry" : " entries") +
                     ", has " + std::to_string(count));
  return false;
}

bool ContentRuleContext::RequireRange(std::string_view field, int value, int low, int high) {
  if (value >= low && value <= high) return true;
  Problem(field, "is " + std::to_string(value) + "; it goes from " + std::to_string(low) + " to " + std::to_string(high));
  return false;
}

bool ContentRuleContext::RequireRange(std::string_view field, double value, double low, double high) {
  // Both ends belong to the range. NaN fails both comparisons and is reported.
  if (value >= low && value <= high) return true;
  auto text = [](double v) {
    // 2.5 becomes "2.500000" and is cut to "2.5"; 10 becomes "10.000000", then "10." and "10", as
    // the point keeps the zeros before it from being cut.
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  Problem(field, "is " + text(value) + "; it goes from " + text(low) + " to " + text(high));
  return false;
}

bool ContentRuleContext::RequireTemplate(std::string_view field, const Ref<SceneObject>& ref) {
  if (!Require(field, ref)) return false;
  SceneObject* root = ref.Get();
  if (!IsTemplate(root)) {
    Problem(field, "must name an object template ({\"template\": ...}), not an object of the scene");
    return false;
  }
  // A template that leads back to itself, or to the template this component belongs to, would
  // be copied again by its own copy.
  const auto& reach = index_->Reachable(root);
  SceneObject* home = index_->templateRoot();
  const bool self = std::find(reach.begin(), reach.end(), root) != reach.end();
  // `home == root` covers a component that names its own template directly, which the lists from
  // NamedBy leave out.
  const bool back = home && (home == root || std::find(reach.begin(), reach.end(), home) != reach.end());
  if (!self && !back) return true;
  Problem(field, "the template " + NameOf(root) + " leads back to " + (self ? "itself" : "the template " + NameOf(home)) +
                     " through the templates its components name; copying it would never end");
  return false;
}

}  // namespace tarmac
