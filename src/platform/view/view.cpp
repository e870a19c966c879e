#include "platform/view/view.h"

#include <cmath>

#include "platform/format/json_writer.h"
#include "platform/view/view_scan.h"

namespace tarmac {
namespace {

// Fills a View with copies of the scan's items.
struct ViewBuilder {
  View& v;
  void Camera(const CameraView& c) { v.camera = c; }
  void Renderer(const RendererItem& r) { v.renderers.emplace_back(r); }
  void Text3D(const Text3DItem& t) { v.texts.emplace_back(t); }
  void Effect(const EffectItem& e) { v.effects.emplace_back(e); }
  void Animator(const AnimatorItem& a) { v.animators.emplace_back(a); }
  void Trail(const TrailView& t) { v.trails.push_back(t); }
  void Ui(const UiElementItem& u) { v.ui.emplace_back(u); }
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
  void Num(double v) { w.Number(std::isfinite(v) ? v : 0, 7); }
  void Str(const std::string& s) { w.String(s); }
  void Vec(Vector3 v) {
    Num(v.x), Char(','), Num(v.y), Char(','), Num(v.z);
  }
  void Quat(Quaternion q) {
    Num(q.x), Char(','), Num(q.y), Char(','), Num(q.z), Char(','), Num(q.w);
  }
  void Col(Color c) {
    Num(c.r), Char(','), Num(c.g), Char(','), Num(c.b), Char(','), Num(c.a);
  }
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
  ViewBuilder builder{v};
  ViewScan().Run(engine, builder);
  return v;
}

std::string ToJson(const View& v) {
  ViewJson w;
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
  bool first;
  w.Raw(",\"renderers\":[");
  first = true;
  for (auto& r : v.renderers) {
    w.Comma(first);
    w.Char('['), w.Id(r.id), w.Char(','), w.Str(r.mesh), w.Char(','), w.Str(r.material), w.Char(',');
    w.Xform(r.transform), w.Char(','), w.Col(r.color), w.Char(','), w.Id(r.animator), w.Char(',');
    w.Int(static_cast<int>(r.role)), w.Char(','), w.Int(r.level), w.Char(']');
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
    w.Int(e.playCount), w.Char(','), w.Bool(e.playing), w.Char(','), w.Int(static_cast<int>(e.kind)), w.Char(',');
    w.Col(e.color), w.Char(']');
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
    w.Char('['), w.Id(u.id), w.Char(','), w.Id(u.parent), w.Char(',');
    w.Num(u.rect.x), w.Char(','), w.Num(u.rect.y), w.Char(','), w.Num(u.rect.width), w.Char(',');
    w.Num(u.rect.height), w.Char(',');
    if (u.image) {
      const UiImageView& im = *u.image;
      w.Char('['), w.Str(im.sprite), w.Char(','), w.Col(im.color), w.Char(','), w.Int(static_cast<int>(im.type));
      w.Char(','), w.Int(static_cast<int>(im.fillMethod)), w.Char(','), w.Num(im.fillAmount), w.Char(']');
    } else {
      w.Raw("null");
    }
    w.Char(',');
    if (u.text) {
      w.Char('['), w.Str(u.text->text), w.Char(','), w.Col(u.text->color), w.Char(','), w.Num(u.text->fontSize);
      w.Char(','), w.Int(static_cast<int>(u.text->role)), w.Char(']');
    } else {
      w.Raw("null");
    }
    w.Char(',');
    if (u.button) w.Bool(*u.button);
    else w.Raw("null");
    w.Char(','), w.Str(u.action), w.Char(','), w.Str(u.name);
    w.Char(']');
  }
  w.Raw("]}");
  return w.w.Take();
}

}  // namespace tarmac
