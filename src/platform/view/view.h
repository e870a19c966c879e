// The view: everything a front end draws, exported from the engine's state (normally right
// after Tick). Active renderers with their world transforms and colours, 3D texts, particle
// effects, animators and trails, the main camera, and the active UI elements with their
// rectangles, texts, images and buttons, all in hierarchy order. Every element carries a stable
// id (the InstanceId of its component; for UI elements, of their object) that lasts as long as
// the element, so a front end can diff one view against the last, and the roles content gives
// (the balance label, price labels, plane models and their level, the look of effects), so a
// front end never guesses what an element is from its names. ToJson writes the compact,
// versioned JSON of docs/view.md (for tests and tools); the front ends read the binary form
// (binary_view.h). The view is a snapshot: it holds no references.
//
//   engine.Tick(dt);
//   std::string json = tarmac::ExportViewJson(engine);   // hand to the front end
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace tarmac {

class Engine;

// The elements of the view. Each is written once, for any string type: the view itself holds
// std::string (a snapshot), and the exporters' scan hands out std::string_view items that point
// into the engine's objects and live only while the scan calls its sink (view_scan.h).
struct ViewTransform {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();
};

template <class S>
struct RendererViewOf {
  std::uint64_t id = 0;
  S mesh;
  S material;  // the drawn material's name ("" without one)
  ViewTransform transform;
  Color color;
  std::uint64_t animator = 0;  // id of the animator driving it (on it or a parent), or 0
  RendererRole role = RendererRole::None;  // set in content (renderer.h)
  int level = 0;                           // a plane model's level, 1 to 9 (0 otherwise)
  template <class T>
  explicit RendererViewOf(const RendererViewOf<T>& o)
      : id(o.id), mesh(o.mesh), material(o.material), transform(o.transform), color(o.color),
        animator(o.animator), role(o.role), level(o.level) {}
  RendererViewOf() = default;
};

template <class S>
struct Text3DViewOf {
  std::uint64_t id = 0;
  S text;
  ViewTransform transform;
  Color color;
  float fontSize = 1;
  template <class T>
  explicit Text3DViewOf(const Text3DViewOf<T>& o)
      : id(o.id), text(o.text), transform(o.transform), color(o.color), fontSize(o.fontSize) {}
  Text3DViewOf() = default;
};

template <class S>
struct EffectViewOf {
  std::uint64_t id = 0;
  S effect;
  Vector3 position;
  int playCount = 0;
  bool playing = false;
  EffectKind kind = EffectKind::Confetti;  // set in content (particle_effect.h)
  Color color = Color::White();
  template <class T>
  explicit EffectViewOf(const EffectViewOf<T>& o)
      : id(o.id), effect(o.effect), position(o.position), playCount(o.playCount), playing(o.playing),
        kind(o.kind), color(o.color) {}
  EffectViewOf() = default;
};

template <class S>
struct AnimatorViewOf {
  std::uint64_t id = 0;
  S controller;
  S trigger;  // the last trigger fired ("" before the first)
  int triggerCount = 0;
  template <class T>
  explicit AnimatorViewOf(const AnimatorViewOf<T>& o)
      : id(o.id), controller(o.controller), trigger(o.trigger), triggerCount(o.triggerCount) {}
  AnimatorViewOf() = default;
};

struct TrailView {
  std::uint64_t id = 0;
  Vector3 position;
  float time = 0, width = 0;
  Color color;
  bool emitting = false;
};

struct CameraView {
  std::uint64_t id = 0;
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60, nearClipPlane = 0.3f, farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  Color background;
};

template <class S>
struct UiImageViewOf {
  S sprite;
  Color color;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  template <class T>
  explicit UiImageViewOf(const UiImageViewOf<T>& o)
      : sprite(o.sprite), color(o.color), type(o.type), fillMethod(o.fillMethod), fillAmount(o.fillAmount) {}
  UiImageViewOf() = default;
};

template <class S>
struct UiTextViewOf {
  S text;
  Color color;
  float fontSize = 0;
  TextRole role = TextRole::None;  // set in content (text.h)
  template <class T>
  explicit UiTextViewOf(const UiTextViewOf<T>& o) : text(o.text), color(o.color), fontSize(o.fontSize), role(o.role) {}
  UiTextViewOf() = default;
};

template <class S>
struct UiElementViewOf {
  std::uint64_t id = 0;      // the element's object
  std::uint64_t parent = 0;  // the nearest UI ancestor's id, or 0
  Rect rect;                 // canvas units, y up, origin at the bottom left
  std::optional<UiImageViewOf<S>> image;
  std::optional<UiTextViewOf<S>> text;
  std::optional<bool> button;  // present for buttons: whether it is interactable
  S action;  // buttons: the operations bound to the click in content, each name once, space-separated
  S name;    // the element's object name
  template <class T>
  explicit UiElementViewOf(const UiElementViewOf<T>& o)
      : id(o.id), parent(o.parent), rect(o.rect), button(o.button), action(o.action), name(o.name) {
    if (o.image) image.emplace(*o.image);
    if (o.text) text.emplace(*o.text);
  }
  UiElementViewOf() = default;
};

using RendererView = RendererViewOf<std::string>;
using Text3DView = Text3DViewOf<std::string>;
using EffectView = EffectViewOf<std::string>;
using AnimatorView = AnimatorViewOf<std::string>;
using UiImageView = UiImageViewOf<std::string>;
using UiTextView = UiTextViewOf<std::string>;
using UiElementView = UiElementViewOf<std::string>;

struct View {
  static constexpr int kVersion = 1;
  std::int64_t frame = 0;  // frames ticked
  double time = 0;         // game seconds
  Vector2 screen;          // pixels
  Vector2 canvas;          // canvas units
  float canvasScale = 1;   // pixels per canvas unit
  std::optional<CameraView> camera;
  std::vector<RendererView> renderers;
  std::vector<Text3DView> texts;
  std::vector<EffectView> effects;
  std::vector<AnimatorView> animators;
  std::vector<TrailView> trails;
  std::vector<UiElementView> ui;
};

View ExportView(Engine& engine);
// The compact JSON form (docs/view.md). Non-finite numbers are written as 0 and text that is
// not valid UTF-8 has its bad bytes replaced, so the output always parses.
std::string ToJson(const View& view);
inline std::string ExportViewJson(Engine& engine) { return ToJson(ExportView(engine)); }

}  // namespace tarmac
