/*
 * Copies the engine's state into a View and writes a View as compact JSON. ExportView fills in the
 * frame's values and the main camera, then sends an Exporter down from each scene's roots, which
 * appends to the view's lists as it goes. ToJson reads only the View, so it can run without the
 * engine. List elements are written as arrays without keys, so the order of the writes is the
 * format and a reader depends on it.
 */
#include "platform/view/view.h"

#include <cmath>
#include <typeinfo>

#include "platform/render/animator.h"
#include "platform/ui/button.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/format/json_writer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "platform/render/trail.h"
#include "platform/ui/ui_canvas.h"

namespace tarmac {
namespace {

ViewTransform WorldOf(const SceneObject& o) {
  const Transform& t = o.transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

// Returns the first active component of exactly type T, or null. The typeid test would miss a
// class derived from T, which is why T has to be final.
template <class T>  // T is final
T* ActiveComponent(const SceneObject& o) {
  for (auto& c : o.components()) {
    Component& comp = *c;
    if (typeid(comp) == typeid(T) && comp.IsActiveAndEnabled()) return static_cast<T*>(&comp);
  }
  return nullptr;
}

// Walks the hierarchy and appends to a View it doesn't own, which must outlive it.
class Exporter {
 public:
  explicit Exporter(View& v) : view_(v) {}

  // Exports one object, then its children. parentFrame and uiParent belong to the nearest UI
  // ancestor, not simply to the parent: in panel 10 > plain object > label, the plain object
  // passes both on unchanged, so the label is laid out in the panel's frame and gets parent 10.
  void Visit(const SceneObject& o, const UiFrame& parentFrame, std::uint64_t uiParent) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.activeInHierarchy()) return;
    // One pass over the components. Every exported type is final, so an exact type check
    // (cheap) replaces a cast per type.
    bool ui = false;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    for (auto& c : o.components()) {
      Component* comp = c.get();
      const std::type_info& t = typeid(*comp);
      // Comes before the enabled check, so an object whose UI components are all disabled still
      // gets a ui entry and a frame for its children. Only its image, text and button are left
      // out.
      if (IsUiComponent(*comp)) ui = true;
      if (!comp->IsActiveAndEnabled()) continue;
      if (t == typeid(Renderer)) {
        auto* r = static_cast<Renderer*>(comp);
        RendererView rv;
        rv.id = r->InstanceId();
        rv.mesh = r->mesh;
        const Material* m = r->currentMaterial();
        rv.material = m ? m->name() : "";
        rv.transform = WorldOf(o);
        rv.color = r->color();
        // Starts at the object itself and stops at the first active animator, so the nearest one
        // wins; disabled ones are passed over. The id stays 0 when there is none.
        for (const SceneObject* p = &o; p && !rv.animator; p = p->parent())
          if (Animator* a = ActiveComponent<Animator>(*p)) rv.animator = a->InstanceId();
        view_.renderers.push_back(std::move(rv));
      } else if (t == typeid(Text3D)) {
        auto* x = static_cast<Text3D*>(comp);
        view_.texts.push_back({x->InstanceId(), x->text, WorldOf(o), x->color, x->fontSize});
      } else if (t == typeid(ParticleEffect)) {
        auto* e = static_cast<ParticleEffect*>(comp);
        view_.effects.push_back({e->InstanceId(), e->effect, o.transform().position(), e->playCount(), e->isPlaying()});
      } else if (t == typeid(Animator)) {
        auto* a = static_cast<Animator*>(comp);
        view_.animators.push_back({a->InstanceId(), a->controller, a->lastTrigger(), a->triggerCount()});
      } else if (t == typeid(Trail)) {
        auto* tr = static_cast<Trail*>(comp);
        view_.trails.push_back({tr->InstanceId(), o.transform().position(), tr->time, tr->width, tr->color, tr->emitting});
      } else if (t == typeid(Image)) {
        // The first active image counts and later ones are ignored; text and button work the same
        // way. They are held until the loop ends because together they make one ui entry.
        if (!image) image = static_cast<Image*>(comp);
      } else if (t == typeid(Text)) {
        if (!text) text = static_cast<Text*>(comp);
      } else if (t == typeid(Button)) {
        if (!button) button = static_cast<Button*>(comp);
      }
    }
    UiFrame frame = parentFrame;
    std::uint64_t childParent = uiParent;
    if (ui) {
      frame = LayoutIn(parentFrame, o);
      UiElementView u;
      u.id = o.InstanceId();
      u.parent = uiParent;
      u.rect = frame.CanvasRect();
      if (image) u.image = UiImageView{image->sprite, image->color, image->type, image->fillMethod, image->fillAmount()};
      if (text) u.text = UiTextView{text->text, text->color, text->fontSize};
      if (button) {
        // Setting the optional at all says there is a button; the value inside says whether it is
        // interactable.
        u.button = button->interactable;
        for (const auto& b : button->onClick.bound()) {
          if (!b.op || !b.target) continue;
          const std::string& op = b.op->name;
          // The spaces around both sides make this a match of whole names. With "BuyAll" already
          // in the list, a bare search for "Buy" would find it and drop the second operation; "
          // Buy " is not in " BuyAll ", so it is added.
          bool seen = (" " + u.action + " ").find(" " + op + " ") != std::string::npos;
          if (!seen) u.action += (u.action.empty() ? "" : " ") + op;
        }
      }
      u.name = o.name();
      view_.ui.push_back(std::move(u));
      childParent = o.InstanceId();
    }
    // The element was appended before this recursion, so a parent stands before its children in
    // the ui list.
    for (auto& ch : o.children()) Visit(*ch, frame, childParent);
  }

 private:
  View& view_;
};

// ---------------------------------------------------------------- JSON

// The view's compact JSON: numbers with seven significant digits (0 where a value is not
// finite), flags as 1 and 0, vectors, quaternions and colours as runs of numbers.
class ViewJson {
 public:
  JsonWriter w;

  void Raw(const char* s) { w.Raw(s); }
  void Char(char c) { w.Char(c); }
  void Comma(bool& first) { w.Separator(first); }
  void Id(std::uint64_t v) { w.UInt(v); }
  void Int(long long v) { w.Int(v); }
  void Bool(bool b) { w.Char(b ? '1' : '0'); }
  // JSON has no NaN or infinity. Writing 0 instead keeps the text valid and the later values at
  // their positions.
  void Num(double v) { w.Number(std::isfinite(v) ? v : 0, 7); }
  void Str(const std::string& s) { w.String(s); }
  void Vec(Vector3 v) {
    // The comma operator evaluates from left to right, so the numbers and separators come out in
    // the order written.
    Num(v.x), Char(','), Num(v.y), Char(','), Num(v.z);
  }
  void Quat(Quaternion q) {
    Num(q.x), Char(','), Num(q.y), Char(','), Num(q.z), Char(','), Num(q.w);
  }
  void Col(Color c) {
    Num(c.r), Char(','), Num(c.g), Char(','), Num(c.b), Char(','), Num(c.a);
  }
  // Ten numbers in a row (3 position, 4 rotation, 3 scale) without brackets, so they lie flat in
  // the record around them.
  void Xform(const ViewTransform& t) {
    Vec(t.position), Char(','), Quat(t.rotation), Char(','), Vec(t.scale);
  }
};

}  // namespace

View ExportView(Engine& engine) {
  View v;
  v.frame = engine.clock().frameCount;
  v.time = engine.clock().time;
  UiCanvas& ui = engine.ui();
  v.screen = engine.input().screenSize();
  v.canvas = ui.size();
  v.canvasScale = ui.scaleFactor();
  // Without a main camera the optional stays empty, and ToJson writes null.
  if (Camera* cam = Camera::Main(engine)) {
    const Transform& t = cam->transform();
    v.camera = CameraView{cam->InstanceId(),     t.position(),    t.rotation(),       cam->fieldOfView,
                          cam->nearClipPlane,    cam->farClipPlane, cam->orthographic, cam->orthographicSize,
                          cam->backgroundColor};
  }
  Exporter ex(v);
  // The whole canvas is the frame for UI roots, and parent id 0 means no UI ancestor.
  UiFrame canvas = CanvasFrame(v.canvas);
  for (auto& scene : engine.scenes())
    for (auto& root : scene->roots()) ex.Visit(*root, canvas, 0);
  return v;
}

std::string ToJson(const View& v) {
  ViewJson w;
  // An estimate: 256 characters plus 160 for each renderer and UI element, so ten of them ask for
  // 1856. The other lists are not counted.
  w.w.Reserve(256 + 160 * (v.renderers.size() + v.ui.size()));
  w.Raw("{\"v\":");
  w.Int(View::kVersion);
  w.Raw(",\"frame\":");
  w.Int(v.frame);
  w.Raw(",\"time\":");
  w.Num(v.time);
  w.Raw(",\"screen\":[");
  w.Num(v.screen.x), w.Char(','), w.Num(v.screen.y);
  w.Raw("],\"canvas\":[");
  w.Num(v.canvas.x), w.Char(','), w.Num(v.canvas.y), w.Char(','), w.Num(v.canvasScale);
  w.Raw("],\"camera\":");
  if (v.camera) {
    const CameraView& c = *v.camera;
    w.Char('['), w.Id(c.id), w.Char(','), w.Vec(c.position), w.Char(','), w.Quat(c.rotation), w.Char(',');
    w.Num(c.fieldOfView), w.Char(','), w.Num(c.nearClipPlane), w.Char(','), w.Num(c.farClipPlane), w.Char(',');
    w.Bool(c.orthographic), w.Char(','), w.Num(c.orthographicSize), w.Char(','), w.Col(c.background), w.Char(']');
  } else {
    w.Raw("null");
  }
  // Shared by all the lists below, so it must be set to true again before each one; otherwise the
  // next array would start with a comma.
  bool first;
  w.Raw(",\"renderers\":[");
  first = true;
  for (auto& r : v.renderers) {
    w.Comma(first);
    // A record has 18 entries: id, mesh, material, 10 for the transform, 4 for the colour, and the
    // animator's id.
    w.Char('['), w.Id(r.id), w.Char(','), w.Str(r.mesh), w.Char(','), w.Str(r.material), w.Char(',');
    w.Xform(r.transform), w.Char(','), w.Col(r.color), w.Char(','), w.Id(r.animator), w.Char(']');
  }
  w.Raw("],\"texts\":[");
  first = true;
  for (auto& t : v.texts) {
    w.Comma(first);
    w.Char('['), w.Id(t.id), w.Char(','), w.Str(t.text), w.Char(','), w.Xform(t.transform), w.Char(',');
    w.Col(t.color), w.Char(','), w.Num(t.fontSize), w.Char(']');
  }
  w.Raw("],\"effects\":[");
  first = true;
  for (auto& e : v.effects) {
    w.Comma(first);
    w.Char('['), w.Id(e.id), w.Char(','), w.Str(e.effect), w.Char(','), w.Vec(e.position), w.Char(',');
    w.Int(e.playCount), w.Char(','), w.Bool(e.playing), w.Char(']');
  }
  w.Raw("],\"animators\":[");
  first = true;
  for (auto& a : v.animators) {
    w.Comma(first);
    w.Char('['), w.Id(a.id), w.Char(','), w.Str(a.controller), w.Char(','), w.Str(a.trigger), w.Char(',');
    w.Int(a.triggerCount), w.Char(']');
  }
  w.Raw("],\"trails\":[");
  first = true;
  for (auto& t : v.trails) {
    w.Comma(first);
    w.Char('['), w.Id(t.id), w.Char(','), w.Vec(t.position), w.Char(','), w.Num(t.time), w.Char(',');
    w.Num(t.width), w.Char(','), w.Col(t.color), w.Char(','), w.Bool(t.emitting), w.Char(']');
  }
  w.Raw("],\"ui\":[");
  first = true;
  for (auto& u : v.ui) {
    w.Comma(first);
    // A ui record has 11 entries: two ids, four for the rectangle, then image, text, button,
    // action and name. Image and text are nested arrays, and a null stands in for a missing part
    // so that the later entries keep their positions.
    w.Char('['), w.Id(u.id), w.Char(','), w.Id(u.parent), w.Char(',');
    w.Num(u.rect.x), w.Char(','), w.Num(u.rect.y), w.Char(','), w.Num(u.rect.width), w.Char(',');
    w.Num(u.rect.height), w.Char(',');
    if (u.image) {
      const UiImageView& im = *u.image;
      // Enums go out as their integer values, so reordering ImageType or FillMethod changes what a
      // reader sees.
      w.Char('['), w.Str(im.sprite), w.Char(','), w.Col(im.color), w.Char(','), w.Int(static_cast<int>(im.type));
      w.Char(','), w.Int(static_cast<int>(im.fillMethod)), w.Char(','), w.Num(im.fillAmount), w.Char(']');
    } else {
      w.Raw("null");
    }
    w.Char(',');
    if (u.text) {
      w.Char('['), w.Str(u.text->text), w.Char(','), w.Col(u.text->color), w.Char(','), w.Num(u.text->fontSize);
      w.Char(']');
    } else {
      w.Raw("null");
    }
    w.Char(',');
    // Three cases: 1 for an interactable button, 0 for one that is not, null for no button.
    if (u.button) w.Bool(*u.button);
    else w.Raw("null");
    w.Char(','), w.Str(u.action), w.Char(','), w.Str(u.name);
    w.Char(']');
  }
  w.Raw("]}");
  return w.w.Take();
}

}  // namespace tarmac
