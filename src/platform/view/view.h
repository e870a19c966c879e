// The view: everything a front end draws, exported from the engine's state (normally right
// after Tick). Active renderers with their world transforms and colours, 3D texts, particle
// effects, animators and trails, the main camera, and the active UI elements with their
// rectangles, texts, images and buttons, all in hierarchy order. Every element carries a stable
// id (the InstanceId of its component; for UI elements, of their object) that lasts as long as
// the element, so a front end can diff one view against the last. ToJson writes the compact,
// versioned format of docs/view.md. The view is a snapshot: it holds no references.
//
//   engine.Tick(dt);
//   std::string json = tarmac::ExportViewJson(engine);   // hand to the front end
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/ui/image.h"
#include "platform/math/quaternion.h"
#include "platform/ui/rect_transform.h"
#include "platform/math/vector.h"

namespace tarmac {

class Engine;

struct ViewTransform {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();
};

struct RendererView {
  std::uint64_t id = 0;
  std::string mesh;
  std::string material;  // the drawn material's name ("" without one)
  ViewTransform transform;
  Color color;
  std::uint64_t animator = 0;  // id of the animator driving it (on it or a parent), or 0
};

struct Text3DView {
  std::uint64_t id = 0;
  std::string text;
  ViewTransform transform;
  Color color;
  float fontSize = 1;
};

struct EffectView {
  std::uint64_t id = 0;
  std::string effect;
  Vector3 position;
  int playCount = 0;
  bool playing = false;
};

struct AnimatorView {
  std::uint64_t id = 0;
  std::string controller;
  std::string trigger;  // the last trigger fired ("" before the first)
  int triggerCount = 0;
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

struct UiImageView {
  std::string sprite;
  Color color;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
};

struct UiTextView {
  std::string text;
  Color color;
  float fontSize = 0;
};

struct UiElementView {
  std::uint64_t id = 0;      // the element's object
  std::uint64_t parent = 0;  // the nearest UI ancestor's id, or 0
  Rect rect;                 // canvas units, y up, origin at the bottom left
  std::optional<UiImageView> image;
  std::optional<UiTextView> text;
  std::optional<bool> button;  // present for buttons: whether it is interactable
  std::string action;  // buttons: the operations bound to the click in content, each name once, space-separated
  std::string name;    // the element's object name
};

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
