// Renderers: what a scene object looks like in the view (view.h): a mesh (a primitive name or
// a mesh asset's name, for the front end) and a material. `sharedMaterial` is the asset from
// content, possibly shared with other renderers. material() gives this renderer its own copy of
// it on first use; from then on the renderer draws its copy, and changing it changes only this
// renderer. Owned by its object; the copy is owned by the renderer.
//
//   renderer.SetSharedMaterial(positiveMaterial);       // draw a shared asset again
//   renderer.material().color = {1, 0, 0, 0.5f};         // only this one turns red
#pragma once

#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace tarmac {

// What a renderer shows, for the front end (content field "role"): an ordinary mesh, or the
// model of a plane of level `level`.
enum class RendererRole : int { None, Plane };

class Renderer final : public Component {
  TARMAC_COMPONENT(Renderer)
  Renderer() = default;
  // The copy shares the asset; an own material is copied again, so the two stay separate.
  Renderer(const Renderer& other);

  // "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", or the name of a mesh asset.
  std::string mesh = "Cube";
  Ref<Material> sharedMaterial;  // content field "material"
  RendererRole role = RendererRole::None;
  int level = 0;  // a plane model's level, 1 to 9

  // This renderer's own material: made on first use as a copy of the shared one (a white
  // material when there is none).
  Material& material();
  bool HasOwnMaterial() const { return _instance != nullptr; }
  // What is drawn: the own copy if there is one, else the shared material (null for neither).
  const Material* currentMaterial() const;
  // Draws `m` from now on, dropping the own copy.
  void SetSharedMaterial(Ref<Material> m);
  // The drawn colour: the current material's, or white without one.
  Color color() const;

 private:
  std::unique_ptr<Material> _instance;
};

}  // namespace tarmac
