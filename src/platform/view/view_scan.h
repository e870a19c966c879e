// Internal to the view room: one walk over the engine's scenes that finds every element of the
// view, in hierarchy order, and hands each to a sink as an item whose strings point into the
// engine's objects (valid only during the call). ExportView builds the View from it and the
// binary writer writes its buffer straight from it, so both see exactly the same elements.
//
//   struct Sink { void Camera(const CameraView&); void Renderer(const RendererItem&); ... };
//   ViewScan scan;  scan.Run(engine, sink);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/trail.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_canvas.h"
#include "platform/view/view.h"

namespace tarmac {

using RendererItem = RendererViewOf<std::string_view>;
using Text3DItem = Text3DViewOf<std::string_view>;
using EffectItem = EffectViewOf<std::string_view>;
using AnimatorItem = AnimatorViewOf<std::string_view>;
using UiElementItem = UiElementViewOf<std::string_view>;

class ViewScan {
 public:
  // Calls sink.Camera (with the main camera, if any) first, then the element calls in
  // hierarchy order: Renderer, Text3D, Effect, Animator, Trail, Ui.
  template <class Sink>
  void Run(Engine& engine, Sink& sink) {
    if (Camera* cam = Camera::Main(engine)) {
      const Transform& t = cam->transform();
      sink.Camera(CameraView{cam->InstanceId(), t.position(), t.rotation(), cam->fieldOfView, cam->nearClipPlane,
                             cam->farClipPlane, cam->orthographic, cam->orthographicSize, cam->backgroundColor});
    }
    const UiFrame canvas = CanvasFrame(engine.ui().size());
    for (auto& scene : engine.scenes())
      for (auto& root : scene->roots()) Visit(*root, canvas, 0, 0, sink);
  }

 private:
  static ViewTransform WorldOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
  }

  // The exported types, and the other UI types. Every one is final, so an exact type check
  // tells them. Comparing type_infos may compare their names, so each type's kind is found once
  // per scan and kept by the address of its type_info (a type met under two addresses is only
  // looked up twice).
  enum class Kind : std::uint8_t { Other, Renderer, Text3D, Effect, Animator, Trail, Image, Text, Button, RectTransform };
  static Kind Classify(const std::type_info& t) {
    if (t == typeid(Renderer)) return Kind::Renderer;
    if (t == typeid(Text3D)) return Kind::Text3D;
    if (t == typeid(ParticleEffect)) return Kind::Effect;
    if (t == typeid(Animator)) return Kind::Animator;
    if (t == typeid(Trail)) return Kind::Trail;
    if (t == typeid(Image)) return Kind::Image;
    if (t == typeid(Text)) return Kind::Text;
    if (t == typeid(Button)) return Kind::Button;
    if (t == typeid(RectTransform)) return Kind::RectTransform;
    return Kind::Other;
  }
  static bool IsUi(Kind k) { return k >= Kind::Image; }
  Kind KindOf(const Component& c) {
    const std::type_info& t = typeid(c);
    KindSlot& slot = kinds_[(reinterpret_cast<std::uintptr_t>(&t) >> 4) % kinds_.size()];
    if (slot.type != &t) slot = {&t, Classify(t)};
    return slot.kind;
  }

  Animator* ActiveAnimator(const SceneObject& o) {
    for (auto& c : o.components()) {
      Component& comp = *c;
      if (KindOf(comp) == Kind::Animator && comp.IsActiveAndEnabled()) return static_cast<Animator*>(&comp);
    }
    return nullptr;
  }

  // `inherited`: the id of the nearest active animator above `o` (0 for none), handed down so
  // that no renderer looks up its parents.
  template <class Sink>
  void Visit(const SceneObject& o, const UiFrame& parentFrame, std::uint64_t uiParent, std::uint64_t inherited,
             Sink& sink) {
    if (!o.activeInHierarchy()) return;
    // The animator that moves this object's renderers: its own, else the nearest one above.
    // Found on first need (a renderer here, or children to hand it to).
    std::uint64_t animator = 0;
    bool animatorKnown = false;
    auto animatorHere = [&] {
      if (!animatorKnown) {
        const Animator* a = ActiveAnimator(o);
        animator = a ? a->InstanceId() : inherited;
        animatorKnown = true;
      }
      return animator;
    };
    // One pass over the components, told apart by their kinds.
    bool ui = false;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    for (auto& c : o.components()) {
      Component* comp = c.get();
      const Kind kind = KindOf(*comp);
      if (IsUi(kind)) ui = true;
      if (kind == Kind::Other || !comp->IsActiveAndEnabled()) continue;
      if (kind == Kind::Renderer) {
        auto* r = static_cast<Renderer*>(comp);
        RendererItem item;
        item.id = r->InstanceId();
        item.mesh = r->mesh;
        const Material* m = r->currentMaterial();
        if (m) item.material = m->name();
        item.transform = WorldOf(o);
        item.color = r->color();
        item.animator = animatorHere();
        item.role = r->role;
        item.level = r->level;
        sink.Renderer(item);
      } else if (kind == Kind::Text3D) {
        auto* x = static_cast<Text3D*>(comp);
        Text3DItem item;
        item.id = x->InstanceId();
        item.text = x->text;
        item.transform = WorldOf(o);
        item.color = x->color;
        item.fontSize = x->fontSize;
        sink.Text3D(item);
      } else if (kind == Kind::Effect) {
        auto* e = static_cast<ParticleEffect*>(comp);
        EffectItem item;
        item.id = e->InstanceId();
        item.effect = e->effect;
        item.position = o.transform().position();
        item.playCount = e->playCount();
        item.playing = e->isPlaying();
        item.kind = e->kind;
        item.color = e->color;
        sink.Effect(item);
      } else if (kind == Kind::Animator) {
        auto* a = static_cast<Animator*>(comp);
        AnimatorItem item;
        item.id = a->InstanceId();
        item.controller = a->controller;
        item.trigger = a->lastTrigger();
        item.triggerCount = a->triggerCount();
        sink.Animator(item);
      } else if (kind == Kind::Trail) {
        auto* tr = static_cast<Trail*>(comp);
        sink.Trail(TrailView{tr->InstanceId(), o.transform().position(), tr->time, tr->width, tr->color, tr->emitting});
      } else if (kind == Kind::Image) {
        if (!image) image = static_cast<Image*>(comp);
      } else if (kind == Kind::Text) {
        if (!text) text = static_cast<Text*>(comp);
      } else if (kind == Kind::Button) {
        if (!button) button = static_cast<Button*>(comp);
      }
    }
    UiFrame frame = parentFrame;
    std::uint64_t childParent = uiParent;
    if (ui) {
      frame = LayoutIn(parentFrame, o);
      UiElementItem u;
      u.id = o.InstanceId();
      u.parent = uiParent;
      u.rect = frame.CanvasRect();
      if (image) {
        UiImageViewOf<std::string_view>& im = u.image.emplace();
        im.sprite = image->sprite;
        im.color = image->color;
        im.type = image->type;
        im.fillMethod = image->fillMethod;
        im.fillAmount = image->fillAmount();
      }
      if (text) {
        UiTextViewOf<std::string_view>& tx = u.text.emplace();
        tx.text = text->text;
        tx.color = text->color;
        tx.fontSize = text->fontSize;
        tx.role = text->role;
      }
      if (button) {
        u.button = button->interactable;
        action_.clear();
        for (const auto& b : button->onClick.bound()) {
          if (!b.op || !b.target || HasWord(action_, b.op->name)) continue;
          if (!action_.empty()) action_.push_back(' ');
          action_ += b.op->name;
        }
        u.action = action_;
      }
      u.name = o.name();
      sink.Ui(u);
      childParent = o.InstanceId();
    }
    if (o.children().empty()) return;
    const std::uint64_t handed = animatorHere();
    for (auto& ch : o.children()) Visit(*ch, frame, childParent, handed, sink);
  }

  // `word` is one of the space-separated words of `list`.
  static bool HasWord(std::string_view list, std::string_view word) {
    for (size_t at = 0; at <= list.size();) {
      size_t end = list.find(' ', at);
      if (end == std::string_view::npos) end = list.size();
      if (list.substr(at, end - at) == word) return true;
      at = end + 1;
    }
    return false;
  }

  struct KindSlot {
    const std::type_info* type = nullptr;
    Kind kind = Kind::Other;
  };
  std::array<KindSlot, 64> kinds_{};
  std::string action_;  // the action words of the button being visited
};

}  // namespace tarmac
