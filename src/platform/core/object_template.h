// Object templates: a stored scene object tree (with its components and children) that game
// code copies into a scene with Engine::Instantiate. The tree is inert: it is in no scene and
// runs no lifecycle step. The asset registry owns templates; fields hold either a
// Ref<ObjectTemplate> or, more often, a Ref<SceneObject> that points at the template's root.
//
//   Ref<SceneObject> Level1Plane;   // {"template": "templates/planes/Level1"} in content
//   Engine::Current().Instantiate(*Level1Plane.Get(), position, rotation);
#pragma once

#include <memory>

#include "platform/core/asset.h"
#include "platform/core/scene_object.h"

namespace tarmac {

class ObjectTemplate : public Asset {
  TARMAC_ASSET(ObjectTemplate)
  explicit ObjectTemplate(std::unique_ptr<SceneObject> rootObject = nullptr) : root_(std::move(rootObject)) {}

  SceneObject* root() const { return root_.get(); }  // null only for an empty template
  void SetRoot(std::unique_ptr<SceneObject> rootObject) { root_ = std::move(rootObject); }

  // True for the root of a template (or any object tree kept outside every scene).
  static bool IsTemplateRoot(const SceneObject* object) {
    return object && !object->scene() && !object->parent();
  }

 private:
  std::unique_ptr<SceneObject> root_;
};

}  // namespace tarmac
