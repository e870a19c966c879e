// What a content rule (ComponentRegistry ... .Rule(...)) gets to report problems with: the
// loader runs each registered rule on every component and asset it loads, after every field and
// reference is set, and a reported problem stops the scene from starting. Problems carry the
// file and object path automatically; rules name only the field. One thread; valid only inside
// the rule call.
//
//   .Rule([](ObjectPooler& p, tarmac::ContentRuleContext& ctx) {
//     if (ctx.RequireCount("itemsToPool", p.itemsToPool.size(), 1)) ctx.Require("itemsToPool[0].objectToPool", p.itemsToPool[0].objectToPool);
//   })
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/problem.h"
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"

namespace tarmac {

struct ContentRuleContext {
 public:
  // Made by the content loader for each checked component or asset.
  // `fieldPrefix` is put before reported field names ("Gate." for a Gate component).
  ContentRuleContext(std::vector<ContentProblem>& sink, std::string file, std::string objectPath,
                     std::string fieldPrefix, SceneObject* object, std::vector<SceneObject*> fileRoots)
      : sink_(&sink), file_(std::move(file)), objectPath_(std::move(objectPath)),
        fieldPrefix_(std::move(fieldPrefix)), object_(object), roots_(std::move(fileRoots)) {}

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
  // Reports unless `ref` names the root of an object template; returns whether it does.
  bool RequireTemplate(std::string_view field, const Ref<SceneObject>& ref);

  // True when `object` is the root of an object template (not an object of a scene).
  static bool IsTemplate(const SceneObject* object) { return ObjectTemplate::IsTemplateRoot(object); }

  // The object the checked component is on; null when an asset is checked.
  SceneObject* object() const { return object_; }
  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  // The top objects of the file being checked: a scene's roots, or a template's root.
  const std::vector<SceneObject*>& fileRoots() const { return roots_; }
  // Every component of type T in the file being checked, inactive objects included.
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) r->GetComponentsInChildren<T>(out, true);
    return out;
  }
  int ProblemCount() const { return reported_; }

 private:
  std::vector<ContentProblem>* sink_;
  std::string file_;
  std::string objectPath_;
  std::string fieldPrefix_;
  SceneObject* object_;
  std::vector<SceneObject*> roots_;
  int reported_ = 0;
};

}  // namespace tarmac
