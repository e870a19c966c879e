/*
 * Decides which material a renderer draws: its own copy if it has one, otherwise the shared asset.
 * Only material() and the copy constructor create an own copy; the const queries leave the choice
 * as it is.
 */
#include "platform/render/renderer.h"

#include "platform/core/component_registry.h"

namespace tarmac {

// The members are listed by hand, so a new field must be added here too or copies will lose its
// value.
Renderer::Renderer(const Renderer& o)
    : Component(o), mesh(o.mesh), sharedMaterial(o.sharedMaterial), role(o.role), level(o.level) {
  if (o._instance) _instance = std::make_unique<Material>(*o._instance);
}

Material& Renderer::material() {
  if (!_instance) {
    const Material* shared = sharedMaterial.Get();
    _instance = shared ? std::make_unique<Material>(*shared) : std::make_unique<Material>();
    _instance->SetName((shared ? shared->name() : std::string("Default")) + " (Instance)");
  }
  // The reference lasts until SetSharedMaterial drops the copy or the renderer is destroyed.
  return *_instance;
}

const Material* Renderer::currentMaterial() const {
  if (_instance) return _instance.get();
  return sharedMaterial.Get();
}

void Renderer::SetSharedMaterial(Ref<Material> m) {
  sharedMaterial = std::move(m);
  _instance.reset();
}

Color Renderer::color() const {
  const Material* m = currentMaterial();
  return m ? m->color : Color::White();
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<Renderer>()
                            .Field("mesh", &Renderer::mesh)
                            .Field("material", &Renderer::sharedMaterial)
                            .Enum("role", &Renderer::role, {"None", "Plane"})
                            .Field("level", &Renderer::level)
                            .Done();
}  // namespace

}  // namespace tarmac
