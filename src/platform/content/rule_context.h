// What a content rule (ComponentRegistry ... .Rule(...)) gets to report problems with: the
// loader runs each registered rule on every component and asset it loads, after every field and
// reference is set, and a reported problem stops the scene from starting. Problems carry the
// file and object path automatically; rules name only the field. One thread; valid only inside
// the rule call.
//
//   .Rule([](ObjectPooler& p, tarmac::ContentRuleContext& ctx) {
//     for (size_t i = 0; i < p.itemsToPool.size(); ++i)
//       ctx.RequireTemplate("itemsToPool[" + std::to_string(i) + "].objectToPool", p.itemsToPool[i].objectToPool);
//   })
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/problem.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tarmac {

// What the rules of one file share: its top objects, and what they look up in it, found once
// per file so that a rule run on every component costs no walk over the whole file.
class ContentRuleFile {
 public:
  // `roots`: a scene's roots, or a template's root; `templateRoot`: the file's own template
  // root, null for scenes and assets.
  ContentRuleFile(std::vector<SceneObject*> roots, SceneObject* templateRoot)
      : roots_(std::move(roots)), templateRoot_(templateRoot) {}

  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* templateRoot() const { return templateRoot_; }
  // The live components of the file that `is` accepts (inactive objects included), in file
  // order; found once per `type`.
  std::vector<Component*> ComponentsOf(std::type_index type, bool (*is)(const Component&)) const;
  // The roots of the templates that `root`'s tree names through its components' fields (lists,
  // records and the assets it names included), directly or through other templates.
  const std::vector<SceneObject*>& Reachable(SceneObject* root) const;

 private:
  std::vector<SceneObject*> roots_;
  SceneObject* templateRoot_;
  mutable std::map<std::type_index, std::vector<Ref<Component>>> byType_;
  mutable std::map<const SceneObject*, std::vector<SceneObject*>> reachable_;
};

struct ContentRuleContext {
 public:
  // Made by the content loader for each checked component or asset.
  // `fieldPrefix` is put before reported field names ("Gate." for a Gate component).
  ContentRuleContext(std::vector<ContentProblem>& sink, const ContentRuleFile& fileIndex, std::string file,
                     std::string objectPath, std::string fieldPrefix, SceneObject* object)
      : sink_(&sink), index_(&fileIndex), file_(std::move(file)), objectPath_(std::move(objectPath)),
        fieldPrefix_(std::move(fieldPrefix)), object_(object) {}

  // Reports a problem with `field` (may be empty) of the component or asset being checked.
  void Problem(std::string_view field, std::string_view message);

  // Reports "<field> must be set" unless `ref` names a live object; returns whether it does.
  template <class T>
  bool Require(std::string_view field, const Ref<T>& ref) {
    if (ref) return true;
    Problem(field, "must be set");
    return false;
  }
  // Reports unless `count` >= `atLeast`; returns whether it is.
  bool RequireCount(std::string_view field, size_t count, size_t atLeast);
  // Reports unless `low` <= `value` <= `high`; returns whether it is.
  bool RequireRange(std::string_view field, int value, int low, int high);
  bool RequireRange(std::string_view field, double value, double low, double high);
  // Reports unless `ref` names the root of an object template that never leads back to itself
  // or to the file being checked (through the templates its components name, directly or in a
  // chain): copying such a template would copy it again without end. Returns whether it is fine.
  bool RequireTemplate(std::string_view field, const Ref<SceneObject>& ref);

  // True when `object` is the root of an object template (not an object of a scene).
  static bool IsTemplate(const SceneObject* object) { return ObjectTemplate::IsTemplateRoot(object); }

  // The object the checked component is on; null when an asset is checked.
  SceneObject* object() const { return object_; }
  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  // The top objects of the file being checked: a scene's roots, or a template's root.
  const std::vector<SceneObject*>& fileRoots() const { return index_->roots(); }
  // Every component of type T in the file being checked, inactive objects included.
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (Component* c : index_->ComponentsOf(typeid(T), [](const Component& c) { return IsA<T>(c); }))
      out.push_back(static_cast<T*>(c));
    return out;
  }
  int ProblemCount() const { return reported_; }

 private:
  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }

  std::vector<ContentProblem>* sink_;
  const ContentRuleFile* index_;
  std::string file_;
  std::string objectPath_;
  std::string fieldPrefix_;
  SceneObject* object_;
  int reported_ = 0;
};

}  // namespace tarmac
