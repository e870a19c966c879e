/*
 * Finds the main camera by walking the scenes' object trees, and converts between screen pixels
 * and world space. Both conversions pass through coordinates that run from -1 to 1 across the
 * screen and through the camera's own axes. They use the same field of view, orthographic size and
 * aspect terms, so a change to one needs the matching change in the other.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace tarmac {
namespace {
constexpr Vector2 kDefaultScreen{1080, 1920};

float Aspect(Vector2 screen) { return screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 1.0f; }
}  // namespace

Camera* Camera::Main() {
  Engine* e = Engine::CurrentOrNull();
  return e ? Main(*e) : nullptr;
}

namespace {
// Depth-first in hierarchy order; stops at the first tagged camera. Camera is final, so an
// exact type check finds it without a cast per component.
bool FindMain(const SceneObject& o, Camera*& tagged, Camera*& first) {
  // An inactive object rules out its whole subtree, so its children are not visited.
  if (!o.activeInHierarchy()) return false;
  for (auto& c : o.components()) {
    Component& comp = *c;
    if (typeid(comp) != typeid(Camera) || !comp.IsActiveAndEnabled()) continue;
    auto* cam = static_cast<Camera*>(&comp);
    if (o.CompareTag("MainCamera")) {
      tagged = cam;
      return true;
    }
    // An untagged camera is only a fallback: the walk goes on through the children and later
    // scenes, where a tagged one may follow.
    if (!first) first = cam;
  }
  for (auto& ch : o.children())
    if (FindMain(*ch, tagged, first)) return true;
  return false;
}
}  // namespace

Camera* Camera::Main(Engine& engine) {
  Camera *tagged = nullptr, *first = nullptr;
  for (auto& scene : engine.scenes())
    for (auto& root : scene->roots())
      if (FindMain(*root, tagged, first)) return tagged;
  return first;
}

Vector2 Camera::screenSize() const {
  Engine* e = HasOwner() ? gameObject().engine() : nullptr;
  return e ? e->input().screenSize() : kDefaultScreen;
}

Ray Camera::ScreenPointToRay(Vector2 p, Vector2 screen) const {
  float w = screen.x > 0 ? screen.x : kDefaultScreen.x, h = screen.y > 0 ? screen.y : kDefaultScreen.y;
  // Maps pixels to -1..1 with 0 at the centre: on a 1080 by 1920 screen, x = 810 gives nx = 0.5
  // and y = 960 gives ny = 0.
  float nx = 2 * p.x / w - 1, ny = 2 * p.y / h - 1;
  float aspect = Aspect({w, h});
  const Transform& t = transform();
  Quaternion q = t.rotation();
  Vector3 pos = t.position();
  if (orthographic) {
    // Orthographic rays are parallel: the screen point moves the origin and leaves the direction
    // alone. With orthographicSize 5, a point on the top edge starts 5 units above the camera's
    // axis.
    Vector3 local{nx * orthographicSize * aspect, ny * orthographicSize, nearClipPlane};
    return Ray(pos + q * local, q * Vector3::Forward());
  }
  float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // The direction has z = 1, so multiplying it by nearClipPlane puts the origin on the near plane.
  // At 60 degrees tanHalf is about 0.577, the height of the top edge at distance 1.
  Vector3 dir{nx * tanHalf * aspect, ny * tanHalf, 1};
  return Ray(pos + q * (dir * nearClipPlane), q * dir);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screen) const {
  float w = screen.x > 0 ? screen.x : kDefaultScreen.x, h = screen.y > 0 ? screen.y : kDefaultScreen.y;
  float aspect = Aspect({w, h});
  const Transform& t = transform();
  Vector3 local = t.rotation().Inverse() * (world - t.position());
  float nx, ny;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect);
    ny = local.y / orthographicSize;
  } else {
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float z = local.z != 0 ? local.z : 1e-6f;
    nx = local.x / (z * tanHalf * aspect);
    ny = local.y / (z * tanHalf);
  }
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, local.z};
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<Camera>()
                            .Field("fieldOfView", &Camera::fieldOfView)
                            .Field("nearClipPlane", &Camera::nearClipPlane)
                            .Field("farClipPlane", &Camera::farClipPlane)
                            .Field("orthographic", &Camera::orthographic)
                            .Field("orthographicSize", &Camera::orthographicSize)
                            .Field("backgroundColor", &Camera::backgroundColor)
                            .Done();
}  // namespace

}  // namespace tarmac
