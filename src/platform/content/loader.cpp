#include "platform/content/loader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace tarmac {
namespace {

// Objects keep the order of their keys, so problems come out in file order.
using json = nlohmann::ordered_json;

constexpr int kMaxObjectDepth = 128;   // nesting of children
constexpr int kMaxAcquireDepth = 64;   // files pulling in files
constexpr std::string_view kSceneSuffix = ".scene.json";
constexpr std::string_view kTemplateSuffix = ".template.json";
constexpr std::string_view kAssetSuffix = ".asset.json";

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string JoinPath(const std::string& root, std::string_view rel) {
  if (root.empty()) return std::string(rel);
  if (root.back() == '/') return root + std::string(rel);
  return root + "/" + std::string(rel);
}

// Content names become file paths: they must stay inside the assets folder.
bool IsSafeName(std::string_view name, std::string& why) {
  if (name.empty()) {
    why = "the name is empty";
    return false;
  }
  if (name.front() == '/' || name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    why = "'" + std::string(name) + "' is not a relative path inside the assets folder";
    return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      why = "'" + std::string(name) + "' is not a relative path inside the assets folder";
      return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string BaseName(std::string_view name) {
  size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string Snippet(const json& v) {
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 48) s = s.substr(0, 45) + "...";
  return s;
}

std::string Got(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "got null";
    case json::value_t::boolean: return "got a bool (" + Snippet(v) + ")";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "got an integer (" + Snippet(v) + ")";
    case json::value_t::number_float: return "got a number (" + Snippet(v) + ")";
    case json::value_t::string: return "got a string (" + Snippet(v) + ")";
    case json::value_t::array: return "got a list";
    case json::value_t::object: return "got an object (" + Snippet(v) + ")";
    default: return "got " + Snippet(v);
  }
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string JoinNames(const std::vector<std::string>& names, size_t max = 12) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < max; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > max) out += ", ...";
  return out;
}

std::string ArgKindName(OpArgKind k) {
  switch (k) {
    case OpArgKind::None: return "nothing";
    case OpArgKind::Bool: return "a bool";
    case OpArgKind::Int: return "an int";
    case OpArgKind::Float: return "a float";
    case OpArgKind::String: return "a string";
  }
  return "nothing";
}

bool ReadInt(const json& v, int& out, std::string& why) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    std::int64_t i = v.get<std::int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) {
      why = "out of range for a 32-bit int (" + Snippet(v) + ")";
      return false;
    }
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_unsigned()) {
    std::uint64_t u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT32_MAX)) {
      why = "out of range for a 32-bit int (" + Snippet(v) + ")";
      return false;
    }
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
      out = static_cast<int>(d);
      return true;
    }
  }
  why = "expected an integer, " + Got(v);
  return false;
}

bool ReadFloat(const json& v, float& out, std::string& why) {
  if (!v.is_number()) {
    why = "expected a number, " + Got(v);
    return false;
  }
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    why = "out of range for a 32-bit float (" + Snippet(v) + ")";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ReadFloats(const json& v, size_t n, float* out, std::string& why, const char* what) {
  if (!v.is_array() || v.size() != n) {
    why = std::string("expected ") + what + ", " + (v.is_array() ? "got a list of " + std::to_string(v.size()) : Got(v));
    return false;
  }
  for (size_t i = 0; i < n; ++i)
    if (!ReadFloat(v[i], out[i], why)) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const json& v, Color& out, std::string& why) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) ok = false;
        else c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
      }
    }
    why = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", " + Got(v);
    return false;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    why = "expected a colour [r, g, b] or [r, g, b, a] (0 to 1) or \"#rrggbb\", " + Got(v);
    return false;
  }
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadFloat(v[i], c[i], why)) return false;
    if (c[i] < 0 || c[i] > 1) {
      why = "colour components go from 0 to 1 (got " + Snippet(v[i]) + "); write 0-255 colours as \"#rrggbb\"";
      return false;
    }
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool ReadQuaternion(const json& v, Quaternion& out, std::string& why) {
  if (v.is_array() && v.size() == 3) {
    float e[3];
    if (!ReadFloats(v, 3, e, why, "")) return false;
    out = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
  }
  if (v.is_array() && v.size() == 4) {
    float q[4];
    if (!ReadFloats(v, 4, q, why, "")) return false;
    double len = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    if (!(len > 1e-6) || !std::isfinite(len)) {
      why = "a rotation [x, y, z, w] must not be all zeros";
      return false;
    }
    out = Quaternion(q[0], q[1], q[2], q[3]).Normalized();
    return true;
  }
  why = "expected Euler angles in degrees [x, y, z] (or a quaternion [x, y, z, w]), " + Got(v);
  return false;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// One file being loaded.
struct ContentDoc {
  ContentKind kind = ContentKind::Scene;
  std::string file;  // as named in problems
  std::string name;  // content name (assets, templates) or scene name
  json data;

  std::vector<SceneObject*> tops;                       // scene roots, or the template root
  std::map<std::string, SceneObject*, std::less<>> ids; // "id" values
  int objectCount = 0;
  struct Comp {
    Component* component;
    Ref<Component> alive;  // the same component, checked once game code has run
    const TypeInfo* type;
    const json* fields;  // null when the component sets no field
    std::string objectPath;
  };
  std::vector<Comp> comps;

  // Assets and templates: owned here until the load succeeds.
  std::unique_ptr<Asset> owned;
  Asset* asset = nullptr;
  const TypeInfo* assetType = nullptr;
  const json* assetFields = nullptr;

  // Scenes: the roots created in the target scene (removed again on problems).
  std::vector<Ref<SceneObject>> sceneRoots;
  Scene* scene = nullptr;
};

class ContentLoader::Session {
 public:
  Session(ContentLoader& loader, bool keep, bool editorEdit) : loader_(loader), keep_(keep), editorEdit_(editorEdit) {}

  std::vector<ContentProblem> problems;
  std::vector<std::unique_ptr<ContentDoc>> docs;

  // The main file of this load, parsed and built; null when it cannot be parsed.
  ContentDoc* Main(ContentKind kind, std::string file, std::string name, std::string_view text, Scene* scene) {
    ContentDoc& d = NewDoc(kind, std::move(file), std::move(name));
    if (kind != ContentKind::Scene) byKey_[Key(kind, d.name)] = &d;
    if (!Parse(d, text)) return nullptr;
    d.scene = scene;
    Build(d);
    Resolve(d);
    return &d;
  }

  // Asset or template `name`: from the registry, from this load, or read now.
  Asset* Acquire(ContentKind kind, std::string_view name, std::string& why) {
    if (!IsSafeName(name, why)) return nullptr;
    if (kind == ContentKind::Template) {
      if (ObjectTemplate* t = loader_.assets_.FindTemplate(name)) return t;
    } else if (Asset* a = loader_.assets_.Find(name)) {
      return a;
    }
    std::string key = Key(kind, name);
    if (auto it = byKey_.find(key); it != byKey_.end()) {
      if (!it->second || !it->second->asset) {
        why = "it could not be loaded (see the problems of its file)";
        return nullptr;
      }
      return it->second->asset;
    }
    if (depth_ >= kMaxAcquireDepth) {
      why = "files name each other more than " + std::to_string(kMaxAcquireDepth) + " levels deep";
      return nullptr;
    }
    std::string path = loader_.PathOf(kind, name);
    std::optional<std::string> text = loader_.reader_(path);
    if (!text) {
      byKey_[key] = nullptr;
      why = "there is no file " + path;
      return nullptr;
    }
    ContentDoc& d = NewDoc(kind, path, std::string(name));
    byKey_[key] = &d;
    depth_++;
    if (Parse(d, *text)) {
      Build(d);
      Resolve(d);
    }
    depth_--;
    if (!d.asset) {
      why = "it could not be loaded (see the problems of its file)";
      return nullptr;
    }
    return d.asset;
  }

  // Editor-edit steps (when validating), then every registered rule.
  void Check() {
    // Edit steps and rules are game code: a component they destroy is skipped, never touched.
    if (editorEdit_)
      for (auto& d : docs)
        for (auto& c : d->comps)
          if (Component* comp = c.alive.Get()) comp->OnEditorEdit();
    for (auto& d : docs) {
      for (auto& c : d->comps) {
        Component* comp = c.alive.Get();
        if (!comp || c.type->rules.empty()) continue;
        ContentRuleContext ctx(problems, d->file, c.objectPath, c.type->name + ".", &comp->gameObject(), d->tops);
        for (auto& rule : c.type->rules)
          if (c.alive) rule(*comp, ctx);
      }
      if (d->kind == ContentKind::Asset && d->asset && d->assetType && !d->assetType->rules.empty()) {
        ContentRuleContext ctx(problems, d->file, "", d->assetType->name + ".", nullptr, {});
        for (auto& rule : d->assetType->rules) rule(*d->asset, ctx);
      }
    }
  }

  // Keeps what was loaded (no problems and a keeping load), or removes all of it.
  void Conclude() {
    bool keep = keep_ && problems.empty();
    for (auto& d : docs) {
      if (d->kind == ContentKind::Scene) {
        if (!keep)
          for (auto& r : d->sceneRoots)
            if (SceneObject* o = r.Get()) d->scene->engine().DestroyNow(*o);
      } else if (keep && d->owned) {
        loader_.assets_.Add(d->name, std::move(d->owned));
      }
    }
    // Anything not handed over goes with its document: scene objects before assets.
    for (auto& d : docs) d->sceneRoots.clear();
    docs.clear();
  }

 private:
  static std::string Key(ContentKind kind, std::string_view name) {
    return (kind == ContentKind::Template ? "template:" : "asset:") + std::string(name);
  }

  ContentDoc& NewDoc(ContentKind kind, std::string file, std::string name) {
    docs.push_back(std::make_unique<ContentDoc>());
    ContentDoc& d = *docs.back();
    d.kind = kind;
    d.file = std::move(file);
    d.name = std::move(name);
    return d;
  }

  void Report(const ContentDoc& d, std::string object, std::string field, std::string message) {
    ContentProblem p;
    p.file = d.file;
    p.object = std::move(object);
    p.field = std::move(field);
    p.message = std::move(message);
    problems.push_back(std::move(p));
  }

  // ---------------------------------------------------------------- parsing

  bool Parse(ContentDoc& d, std::string_view text) {
    // nlohmann keeps the last of two equal keys; a value would be lost without a word.
    std::vector<std::set<std::string>> open;
    std::vector<std::string> duplicates;
    json::parser_callback_t cb = [&](int, json::parse_event_t ev, json& parsed) {
      switch (ev) {
        case json::parse_event_t::object_start: open.emplace_back(); break;
        case json::parse_event_t::object_end:
          if (!open.empty()) open.pop_back();
          break;
        case json::parse_event_t::key:
          if (!open.empty() && parsed.is_string() && !open.back().insert(parsed.get<std::string>()).second)
            duplicates.push_back(parsed.get<std::string>());
          break;
        default: break;
      }
      return true;
    };
    try {
      d.data = json::parse(text.begin(), text.end(), cb, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
      ContentProblem p;
      p.file = d.file;
      size_t end = std::min<size_t>(e.byte, text.size());
      int line = 1, col = 0;
      for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
          line++;
          col = 0;
        } else {
          col++;
        }
      }
      p.line = line;
      p.column = std::max(col, 1);
      std::string what = e.what();
      size_t at = what.find("column ");
      size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
      p.message = "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2));
      problems.push_back(std::move(p));
      return false;
    } catch (const json::exception& e) {
      // Numbers too large for a double, for instance.
      std::string what = e.what();
      size_t end = what.find("] ");
      Report(d, "", "", "malformed JSON: " + (end == std::string::npos ? what : what.substr(end + 2)));
      return false;
    }
    for (auto& k : duplicates) Report(d, "", "", "the key '" + k + "' appears twice in one object; give it once");
    return duplicates.empty();
  }

  // ---------------------------------------------------------------- building (objects, components)

  void Build(ContentDoc& d) {
    switch (d.kind) {
      case ContentKind::Scene: BuildScene(d); break;
      case ContentKind::Template: BuildTemplate(d); break;
      case ContentKind::Asset: BuildAsset(d); break;
    }
  }

  void BuildScene(ContentDoc& d) {
    if (!d.data.is_object()) {
      Report(d, "", "", "a scene file holds an object {\"objects\": [...]}, " + Got(d.data));
      return;
    }
    const json* objects = nullptr;
    for (auto& [key, val] : d.data.items()) {
      if (key == "objects") objects = &val;
      else Report(d, "", key, "unknown key '" + key + "' (a scene has: objects)");
    }
    if (!objects) return;
    if (!objects->is_array()) {
      Report(d, "", "objects", "expected a list of objects, " + Got(*objects));
      return;
    }
    BuildList(d, *objects, nullptr, "", "objects", 0);
  }

  void BuildTemplate(ContentDoc& d) {
    if (!d.data.is_object()) {
      Report(d, "", "", "a template file holds one object {\"name\": ..., \"components\": [...]}, " + Got(d.data));
      return;
    }
    auto tmpl = std::make_unique<ObjectTemplate>();
    tmpl->SetName(BaseName(d.name));
    std::unique_ptr<SceneObject> root;
    BuildObject(d, d.data, nullptr, &root, NameOf(d.data, BaseName(d.name)), 0);
    d.tops.push_back(root.get());
    tmpl->SetRoot(std::move(root));
    d.asset = tmpl.get();
    d.owned = std::move(tmpl);
  }

  void BuildAsset(ContentDoc& d) {
    if (!d.data.is_object()) {
      Report(d, "", "", "an asset file holds an object {\"type\": ..., \"fields\": {...}}, " + Got(d.data));
      return;
    }
    const json* type = nullptr;
    for (auto& [key, val] : d.data.items()) {
      if (key == "type") type = &val;
      else if (key == "fields") d.assetFields = &val;
      else Report(d, "", key, "unknown key '" + key + "' (an asset has: type, fields)");
    }
    if (!type || !type->is_string()) {
      Report(d, "", "type", type ? "expected the asset's type name, " + Got(*type) : "an asset needs a \"type\"");
      return;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    const TypeInfo* info = ComponentRegistry::Global().Find(typeName);
    if (!info || !info->isAsset || !info->createAsset) {
      std::string why = !info ? "unknown asset type '" + typeName + "'"
                              : "'" + typeName + "' is " + (info->isRecord ? "a record" : "a component") + " type, not an asset type";
      Report(d, "", "type", why);
      return;
    }
    if (d.assetFields && !d.assetFields->is_object()) {
      Report(d, "", "fields", "expected an object of field values, " + Got(*d.assetFields));
      d.assetFields = nullptr;
    }
    d.owned = info->createAsset();
    d.owned->SetName(BaseName(d.name));
    d.asset = d.owned.get();
    d.assetType = info;
  }

  static std::string NameOf(const json& j, std::string fallback = "Object") {
    if (j.is_object()) {
      auto it = j.find("name");
      if (it != j.end() && it->is_string()) return it->get<std::string>();
    }
    return fallback;
  }

  // Children (or a scene's roots): paths get "[i]" where siblings share a name.
  void BuildList(ContentDoc& d, const json& list, SceneObject* parent, const std::string& parentPath,
                 const std::string& key, int depth) {
    std::map<std::string, int> counts;
    for (auto& item : list) counts[NameOf(item)]++;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& item = list[i];
      if (!item.is_object()) {
        Report(d, parentPath, key + "[" + std::to_string(i) + "]", "expected an object, " + Got(item));
        continue;
      }
      std::string name = NameOf(item);
      std::string segment = counts[name] > 1 ? name + "[" + std::to_string(i) + "]" : name;
      BuildObject(d, item, parent, nullptr, parentPath.empty() ? segment : parentPath + "/" + segment, depth);
    }
  }

  void BuildObject(ContentDoc& d, const json& j, SceneObject* parent, std::unique_ptr<SceneObject>* inertRoot,
                   const std::string& path, int depth) {
    std::string name = NameOf(j, inertRoot ? BaseName(d.name) : "Object");
    SceneObject* obj;
    if (d.scene) {
      obj = &d.scene->CreateObject(name, parent);
      if (!parent) d.sceneRoots.emplace_back(obj);
    } else if (parent) {
      obj = &parent->CreateChild(name);
    } else {
      *inertRoot = std::make_unique<SceneObject>(name);
      obj = inertRoot->get();
    }
    if (!parent && d.kind == ContentKind::Scene) d.tops.push_back(obj);
    d.objectCount++;

    const json* components = nullptr;
    const json* children = nullptr;
    for (auto& [key, val] : j.items()) {
      std::string why;
      if (key == "name") {
        if (!val.is_string()) Report(d, path, key, "expected a string, " + Got(val));
      } else if (key == "id") {
        if (!val.is_string() || val.get_ref<const std::string&>().empty()) {
          Report(d, path, key, "expected a non-empty string, " + Got(val));
        } else if (!d.ids.emplace(val.get<std::string>(), obj).second) {
          Report(d, path, key, "the id '" + val.get<std::string>() + "' is used by another object of this file");
        }
      } else if (key == "tag") {
        if (val.is_string()) obj->SetTag(val.get<std::string>());
        else Report(d, path, key, "expected a string, " + Got(val));
      } else if (key == "active") {
        if (val.is_boolean()) obj->SetActive(val.get<bool>());
        else Report(d, path, key, "expected a bool, " + Got(val));
      } else if (key == "transform") {
        ReadTransform(d, val, *obj, path);
      } else if (key == "components") {
        components = &val;
      } else if (key == "children") {
        children = &val;
      } else {
        Report(d, path, key, "unknown key '" + key + "' (an object has: name, id, tag, active, transform, components, children)");
      }
    }
    if (components) {
      if (!components->is_array()) Report(d, path, "components", "expected a list of components, " + Got(*components));
      else
        for (size_t i = 0; i < components->size(); ++i) BuildComponent(d, (*components)[i], *obj, path, i);
    }
    if (children) {
      if (!children->is_array()) {
        Report(d, path, "children", "expected a list of objects, " + Got(*children));
      } else if (depth + 1 >= kMaxObjectDepth) {
        Report(d, path, "children", "objects are nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
      } else {
        BuildList(d, *children, obj, path, "children", depth + 1);
      }
    }
  }

  void ReadTransform(ContentDoc& d, const json& t, SceneObject& obj, const std::string& path) {
    if (!t.is_object()) {
      Report(d, path, "transform", "expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}, " + Got(t));
      return;
    }
    for (auto& [key, val] : t.items()) {
      float v[3];
      std::string why;
      std::string field = "transform." + key;
      if (key != "position" && key != "rotation" && key != "scale") {
        Report(d, path, field, "unknown key '" + key + "' (a transform has: position, rotation, scale)");
      } else if (!ReadFloats(val, 3, v, why, key == "rotation" ? "Euler angles in degrees [x, y, z]" : "[x, y, z]")) {
        Report(d, path, field, why);
      } else if (key == "position") {
        obj.transform().SetLocalPosition({v[0], v[1], v[2]});
      } else if (key == "rotation") {
        obj.transform().SetLocalEulerAngles({v[0], v[1], v[2]});
      } else {
        obj.transform().SetLocalScale({v[0], v[1], v[2]});
      }
    }
  }

  void BuildComponent(ContentDoc& d, const json& j, SceneObject& obj, const std::string& path, size_t index) {
    std::string slot = "components[" + std::to_string(index) + "]";
    if (!j.is_object()) {
      Report(d, path, slot, "expected a component {\"type\": ..., \"fields\": {...}}, " + Got(j));
      return;
    }
    const json* type = nullptr;
    const json* fields = nullptr;
    const json* enabled = nullptr;
    for (auto& [key, val] : j.items()) {
      if (key == "type") type = &val;
      else if (key == "fields") fields = &val;
      else if (key == "enabled") enabled = &val;
      else Report(d, path, slot + "." + key, "unknown key '" + key + "' (a component has: type, enabled, fields)");
    }
    if (!type || !type->is_string()) {
      Report(d, path, slot + ".type", type ? "expected a component type name, " + Got(*type) : "a component needs a \"type\"");
      return;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    const TypeInfo* info = ComponentRegistry::Global().Find(typeName);
    if (!info || !info->createComponent) {
      std::string why = !info ? "unknown component type '" + typeName + "'"
                              : "'" + typeName + "' is " + (info->isAsset ? "an asset" : "a record") + " type, not a component type";
      Report(d, path, slot, why);
      return;
    }
    std::unique_ptr<Component> c = info->createComponent();
    if (enabled) {
      if (enabled->is_boolean()) c->SetEnabled(enabled->get<bool>());
      else Report(d, path, typeName + ".enabled", "expected a bool, " + Got(*enabled));
    }
    if (fields && !fields->is_object()) {
      Report(d, path, typeName + ".fields", "expected an object of field values, " + Got(*fields));
      fields = nullptr;
    }
    Component& added = obj.AddComponent(std::move(c));
    d.comps.push_back({&added, Ref<Component>(&added), info, fields, path});
  }

  // ---------------------------------------------------------------- field values

  void Resolve(ContentDoc& d) {
    for (size_t i = 0; i < d.comps.size(); ++i) {
      // Copy: loading another file never touches this document's lists, but stay safe.
      ContentDoc::Comp c = d.comps[i];
      if (c.fields) SetFields(d, *c.type, *c.component, *c.fields, c.objectPath, c.type->name);
    }
    if (d.asset && d.assetType && d.assetFields) SetFields(d, *d.assetType, *d.asset, *d.assetFields, "", d.assetType->name);
  }

  void SetFields(ContentDoc& d, const TypeInfo& type, Object& owner, const json& fields, const std::string& path,
                 const std::string& prefix) {
    for (auto& [key, val] : fields.items()) {
      std::string field = prefix + "." + key;
      const FieldInfo* f = type.FindField(key);
      if (!f || !f->address) {
        Report(d, path, field, UnknownField(type, key));
        continue;
      }
      SetValue(d, *f, f->address(owner), val, path, field);
    }
  }

  static std::string UnknownField(const TypeInfo& type, const std::string& key) {
    std::vector<std::string> names;
    for (auto& f : type.fields) names.push_back(f.name);
    std::string msg = "unknown field '" + key + "' of " + type.name;
    msg += names.empty() ? " (it has no content fields)" : " (its fields: " + JoinNames(names) + ")";
    return msg;
  }

  void SetValue(ContentDoc& d, const FieldInfo& f, void* addr, const json& v, const std::string& path,
                const std::string& field) {
    std::string why;
    auto fail = [&](std::string message) { Report(d, path, field, std::move(message)); };
    switch (f.kind) {
      case FieldKind::Bool:
        if (v.is_boolean()) *static_cast<bool*>(addr) = v.get<bool>();
        else fail("expected a bool, " + Got(v));
        return;
      case FieldKind::Int: {
        int i;
        if (ReadInt(v, i, why)) *static_cast<int*>(addr) = i;
        else fail(why);
        return;
      }
      case FieldKind::Float: {
        float x;
        if (ReadFloat(v, x, why)) *static_cast<float*>(addr) = x;
        else fail(why);
        return;
      }
      case FieldKind::Double:
        if (v.is_number() && std::isfinite(v.get<double>())) *static_cast<double*>(addr) = v.get<double>();
        else fail("expected a finite number, " + Got(v));
        return;
      case FieldKind::String:
        if (v.is_string()) *static_cast<std::string*>(addr) = v.get<std::string>();
        else fail("expected a string, " + Got(v));
        return;
      case FieldKind::Vector2: {
        float x[2];
        if (ReadFloats(v, 2, x, why, "[x, y]")) *static_cast<Vector2*>(addr) = {x[0], x[1]};
        else fail(why);
        return;
      }
      case FieldKind::Vector3: {
        float x[3];
        if (ReadFloats(v, 3, x, why, "[x, y, z]")) *static_cast<Vector3*>(addr) = {x[0], x[1], x[2]};
        else fail(why);
        return;
      }
      case FieldKind::Quaternion: {
        Quaternion q;
        if (ReadQuaternion(v, q, why)) *static_cast<Quaternion*>(addr) = q;
        else fail(why);
        return;
      }
      case FieldKind::Color: {
        Color c;
        if (ReadColor(v, c, why)) *static_cast<Color*>(addr) = c;
        else fail(why);
        return;
      }
      case FieldKind::Enum: {
        if (!v.is_string()) {
          fail("expected one of " + JoinNames(f.enumNames) + ", " + Got(v));
          return;
        }
        for (size_t i = 0; i < f.enumNames.size(); ++i) {
          if (f.enumNames[i] == v.get_ref<const std::string&>()) {
            int value = static_cast<int>(i);
            std::memcpy(addr, &value, sizeof value);  // enum fields are int-sized (field_info.h)
            return;
          }
        }
        fail("unknown value " + Snippet(v) + " (one of: " + JoinNames(f.enumNames, 64) + ")");
        return;
      }
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
      case FieldKind::AssetRef: SetRef(d, f, addr, v, path, field); return;
      case FieldKind::List: {
        if (!v.is_array()) {
          fail("expected a list, " + Got(v));
          return;
        }
        if (!f.element || !f.listResize) return;
        f.listResize(addr, v.size());
        for (size_t i = 0; i < v.size(); ++i)
          SetValue(d, *f.element, f.listAt(addr, i), v[i], path, field + "[" + std::to_string(i) + "]");
        return;
      }
      case FieldKind::Record: {
        const TypeInfo* rec = ComponentRegistry::Global().Find(f.refType);
        if (!rec || !rec->isRecord) {
          fail("the record type '" + f.refType + "' is not registered");
          return;
        }
        if (!v.is_object()) {
          fail("expected an object of " + rec->name + " fields, " + Got(v));
          return;
        }
        for (auto& [key, val] : v.items()) {
          const FieldInfo* sub = rec->FindField(key);
          if (!sub || !sub->recordMember) {
            Report(d, path, field + "." + key, UnknownField(*rec, key));
            continue;
          }
          SetValue(d, *sub, sub->recordMember(addr), val, path, field + "." + key);
        }
        return;
      }
      case FieldKind::Event: BindEvent(d, f, addr, v, path, field); return;
    }
  }

  // ---------------------------------------------------------------- references

  // An object of this file by path ("Gates/Gate 1") or id ("#gate1").
  SceneObject* FindObject(ContentDoc& d, std::string_view ref, std::string& why) {
    if (d.kind == ContentKind::Asset) {
      why = "an asset has no objects to refer to";
      return nullptr;
    }
    if (!ref.empty() && ref.front() == '#') {
      auto it = d.ids.find(ref.substr(1));
      if (it != d.ids.end()) return it->second;
      why = "no object has the id '" + std::string(ref.substr(1)) + "'";
      return nullptr;
    }
    if (ref.empty()) {
      why = "the object path is empty";
      return nullptr;
    }
    std::vector<SceneObject*> level = d.tops;
    SceneObject* cur = nullptr;
    std::string walked;
    size_t start = 0;
    while (true) {
      size_t slash = ref.find('/', start);
      std::string_view part = ref.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      SceneObject* match = nullptr;
      int count = 0;
      for (SceneObject* o : level)
        if (o && o->name() == part) {
          if (!match) match = o;
          count++;
        }
      std::string where = walked.empty() ? std::string("at the top of the file") : "under '" + walked + "'";
      if (count == 0) {
        why = "no object at path '" + std::string(ref) + "' (nothing named '" + std::string(part) + "' " + where + ")";
        return nullptr;
      }
      if (count > 1) {
        why = "the path '" + std::string(ref) + "' is ambiguous: " + std::to_string(count) + " objects named '" +
              std::string(part) + "' " + where + "; give the one you mean an \"id\" and refer to \"#id\"";
        return nullptr;
      }
      cur = match;
      walked = walked.empty() ? std::string(part) : walked + "/" + std::string(part);
      if (slash == std::string_view::npos) return cur;
      level.clear();
      for (auto& ch : cur->children()) level.push_back(ch.get());
      start = slash + 1;
    }
  }

  // The component a component ref or an event target means: of type `type` when given,
  // else the first that `fits` accepts. `what` describes what was looked for.
  static Component* PickComponent(SceneObject& obj, const std::string& type,
                                  const std::function<bool(Component&)>& fits, std::string& why,
                                  const std::string& what) {
    std::vector<std::string> has;
    for (auto& c : obj.components()) {
      has.emplace_back(c->TypeName());
      if (!type.empty() ? c->TypeName() == type : fits(*c)) return c.get();
    }
    why = "'" + obj.name() + "' has no " + (type.empty() ? what : type) + " component" +
          (has.empty() ? " (it has none)" : " (it has: " + JoinNames(has) + ")");
    return nullptr;
  }

  void SetRef(ContentDoc& d, const FieldInfo& f, void* addr, const json& v, const std::string& path,
              const std::string& field) {
    auto fail = [&](std::string message) { Report(d, path, field, std::move(message)); };
    if (v.is_null()) {
      f.setRef(addr, nullptr);
      return;
    }
    const char* form = f.kind == FieldKind::ObjectRef  ? "{\"object\": path} or {\"template\": name}"
                       : f.kind == FieldKind::AssetRef ? "{\"asset\": name}"
                                                       : "{\"object\": path, \"component\": type} or {\"template\": name}";
    if (!v.is_object()) {
      fail("expected a reference " + std::string(form) + " or null, " + Got(v));
      return;
    }
    const json* object = nullptr;
    const json* tmpl = nullptr;
    const json* asset = nullptr;
    const json* component = nullptr;
    for (auto& [key, val] : v.items()) {
      const json** slot = key == "object" ? &object : key == "template" ? &tmpl : key == "asset" ? &asset
                          : key == "component" ? &component : nullptr;
      if (!slot) {
        fail("unknown key '" + key + "' in a reference (expected " + std::string(form) + ")");
        return;
      }
      if (!val.is_string()) {
        fail("'" + key + "' takes a string, " + Got(val));
        return;
      }
      *slot = &val;
    }
    int targets = (object ? 1 : 0) + (tmpl ? 1 : 0) + (asset ? 1 : 0);
    if (targets != 1) {
      fail("a reference names exactly one of object, template or asset: " + std::string(form));
      return;
    }
    std::string why;
    Object* target = nullptr;
    std::string targetDesc;
    if (asset) {
      const std::string& name = asset->get_ref<const std::string&>();
      if (f.kind != FieldKind::AssetRef) {
        fail("this field refers to " + std::string(f.kind == FieldKind::ObjectRef ? "an object" : "a component") +
             " (" + f.refType + "), not to an asset; expected " + form);
        return;
      }
      target = Acquire(ContentKind::Asset, name, why);
      if (!target) {
        fail("asset '" + name + "' cannot be used: " + why);
        return;
      }
      targetDesc = "asset '" + name + "'";
    } else {
      SceneObject* obj = nullptr;
      if (tmpl) {
        const std::string& name = tmpl->get_ref<const std::string&>();
        Asset* a = Acquire(ContentKind::Template, name, why);
        if (!a) {
          fail("template '" + name + "' cannot be used: " + why);
          return;
        }
        auto* t = static_cast<ObjectTemplate*>(a);
        if (f.kind == FieldKind::AssetRef) {
          target = t;
        } else if (!(obj = t->root())) {
          fail("template '" + name + "' has no object");
          return;
        }
        targetDesc = "template '" + name + "'";
      } else {
        if (f.kind == FieldKind::AssetRef) {
          fail("this field refers to an asset (" + f.refType + "), not to an object; expected {\"asset\": name}");
          return;
        }
        obj = FindObject(d, object->get_ref<const std::string&>(), why);
        if (!obj) {
          fail(why);
          return;
        }
        targetDesc = "object '" + object->get<std::string>() + "'";
      }
      if (obj) {
        if (f.kind == FieldKind::ObjectRef) {
          if (component) {
            fail("this field refers to an object; 'component' does not apply");
            return;
          }
          target = obj;
        } else {
          std::string type = component ? component->get<std::string>() : std::string();
          target = PickComponent(*obj, type, [&](Component& c) { return f.setRef(addr, &c); }, why, f.refType);
          if (!target) {
            fail(why);
            return;
          }
          targetDesc = std::string(static_cast<Component*>(target)->TypeName()) + " on " + targetDesc;
        }
      }
    }
    if (!f.setRef(addr, target)) {
      std::string is;
      if (auto* a = dynamic_cast<Asset*>(target)) is = std::string(a->TypeName());
      else if (auto* c = dynamic_cast<Component*>(target)) is = std::string(c->TypeName());
      else is = "SceneObject";
      fail(targetDesc + " is a " + is + ", but this field takes a " + f.refType);
    }
  }

  void BindEvent(ContentDoc& d, const FieldInfo& f, void* addr, const json& v, const std::string& path,
                 const std::string& field) {
    if (!v.is_array()) {
      Report(d, path, field, "expected a list of targets [{\"object\": path, \"op\": name}], " + Got(v));
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      std::string slot = field + "[" + std::to_string(i) + "]";
      auto fail = [&](std::string message) { Report(d, path, slot, std::move(message)); };
      const json& t = v[i];
      if (!t.is_object()) {
        fail("expected a target {\"object\": path, \"component\": type, \"op\": name, \"arg\": value}, " + Got(t));
        continue;
      }
      const json* object = nullptr;
      const json* component = nullptr;
      const json* op = nullptr;
      const json* arg = nullptr;
      bool bad = false;
      for (auto& [key, val] : t.items()) {
        if (key == "arg") {
          arg = &val;
          continue;
        }
        const json** s = key == "object" ? &object : key == "component" ? &component : key == "op" ? &op : nullptr;
        if (!s) {
          fail("unknown key '" + key + "' (a target has: object, component, op, arg)");
          bad = true;
        } else if (!val.is_string()) {
          fail("'" + key + "' takes a string, " + Got(val));
          bad = true;
        } else {
          *s = &val;
        }
      }
      if (bad) continue;
      if (!object || !op) {
        fail(std::string("a target needs ") + (!object ? "an \"object\"" : "an \"op\""));
        continue;
      }
      std::string why;
      SceneObject* obj = FindObject(d, object->get_ref<const std::string&>(), why);
      if (!obj) {
        fail(why);
        continue;
      }
      const std::string& opName = op->get_ref<const std::string&>();
      std::string type = component ? component->get<std::string>() : std::string();
      auto registered = [](Component& c) { return ComponentRegistry::Global().Find(c.TypeName()); };
      Component* target = nullptr;
      if (!type.empty()) {
        target = PickComponent(*obj, type, nullptr, why, type);
      } else {
        int count = 0;
        for (auto& c : obj->components())
          if (const TypeInfo* ti = registered(*c); ti && ti->FindOperation(opName)) {
            if (!target) target = c.get();
            count++;
          }
        if (count > 1) {
          fail("several components of '" + obj->name() + "' have an operation '" + opName +
               "'; name the one you mean with \"component\"");
          continue;
        }
        if (!target) why = "no component of '" + obj->name() + "' has an operation '" + opName + "'" +
                            OperationList(*obj);
      }
      if (!target) {
        fail(why);
        continue;
      }
      const TypeInfo* ti = registered(*target);
      const OperationInfo* opInfo = ti ? ti->FindOperation(opName) : nullptr;
      if (!opInfo) {
        std::vector<std::string> ops;
        if (ti)
          for (auto& o : ti->operations) ops.push_back(o.name);
        fail(std::string(target->TypeName()) + " has no operation '" + opName + "'" +
             (ops.empty() ? " (it registers none)" : " (its operations: " + JoinNames(ops) + ")"));
        continue;
      }
      OpArg fixed;
      if (arg) {
        if (!ReadArg(*arg, opInfo->arg, fixed, why)) {
          Report(d, path, slot + ".arg", opName + " takes " + ArgKindName(opInfo->arg) + "; " + why);
          continue;
        }
      } else if (!ArgFits(f.eventArg, opInfo->arg)) {
        fail(opName + " takes " + ArgKindName(opInfo->arg) + ", but this event passes " + ArgKindName(f.eventArg) +
             "; give the target a fixed \"arg\"");
        continue;
      }
      f.bind(addr, *target, *opInfo, fixed);
    }
  }

  static std::string OperationList(const SceneObject& obj) {
    std::vector<std::string> ops;
    for (auto& c : obj.components())
      if (const TypeInfo* ti = ComponentRegistry::Global().Find(c->TypeName()))
        for (auto& o : ti->operations) ops.push_back(std::string(c->TypeName()) + "." + o.name);
    return ops.empty() ? " (it has none)" : " (it has: " + JoinNames(ops) + ")";
  }

  // A value raised by the event can go to the operation: same kind, or number to number.
  static bool ArgFits(OpArgKind raised, OpArgKind takes) {
    if (takes == OpArgKind::None || raised == takes) return true;
    auto numeric = [](OpArgKind k) { return k == OpArgKind::Int || k == OpArgKind::Float; };
    return numeric(raised) && numeric(takes);
  }

  static bool ReadArg(const json& v, OpArgKind kind, OpArg& out, std::string& why) {
    switch (kind) {
      case OpArgKind::None: why = "remove the \"arg\""; return false;
      case OpArgKind::Bool:
        if (!v.is_boolean()) {
          why = "expected a bool, " + Got(v);
          return false;
        }
        out = v.get<bool>();
        return true;
      case OpArgKind::Int: {
        int i;
        if (!ReadInt(v, i, why)) return false;
        out = i;
        return true;
      }
      case OpArgKind::Float: {
        float x;
        if (!ReadFloat(v, x, why)) return false;
        out = x;
        return true;
      }
      case OpArgKind::String:
        if (!v.is_string()) {
          why = "expected a string, " + Got(v);
          return false;
        }
        out = v.get<std::string>();
        return true;
    }
    return false;
  }

  ContentLoader& loader_;
  bool keep_;
  bool editorEdit_;
  int depth_ = 0;
  std::map<std::string, ContentDoc*> byKey_;  // null: could not be read
};

// ------------------------------------------------------------------------------------------

std::optional<std::string> ContentLoader::ReadFromDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return s.str();
}

ContentLoader::ContentLoader(std::string assetsRoot) : root_(std::move(assetsRoot)), reader_(&ReadFromDisk) {}

ContentLoader::~ContentLoader() = default;

void ContentLoader::SetFileReader(FileReader reader) { reader_ = reader ? std::move(reader) : FileReader(&ReadFromDisk); }

std::string ContentLoader::PathOf(ContentKind kind, std::string_view name) const {
  switch (kind) {
    case ContentKind::Scene: return JoinPath(root_, "scenes/" + std::string(name) + std::string(kSceneSuffix));
    case ContentKind::Template: return JoinPath(root_, std::string(name) + std::string(kTemplateSuffix));
    case ContentKind::Asset: return JoinPath(root_, std::string(name) + std::string(kAssetSuffix));
  }
  return {};
}

std::optional<ContentKind> ContentLoader::KindOfFile(std::string_view path) {
  if (EndsWith(path, kSceneSuffix)) return ContentKind::Scene;
  if (EndsWith(path, kTemplateSuffix)) return ContentKind::Template;
  if (EndsWith(path, kAssetSuffix)) return ContentKind::Asset;
  return std::nullopt;
}

std::string ContentLoader::NameOfFile(std::string_view path) const {
  std::optional<ContentKind> kind = KindOfFile(path);
  if (!kind) return {};
  std::string_view suffix = *kind == ContentKind::Scene ? kSceneSuffix : *kind == ContentKind::Template ? kTemplateSuffix : kAssetSuffix;
  std::string prefix = JoinPath(root_, "");
  if (*kind == ContentKind::Scene) prefix += "scenes/";
  std::string_view p = path;
  while (p.substr(0, 2) == "./") p.remove_prefix(2);
  std::string_view pre = prefix;
  while (pre.substr(0, 2) == "./") pre.remove_prefix(2);
  if (p.size() <= pre.size() + suffix.size() || p.substr(0, pre.size()) != pre) return {};
  return std::string(p.substr(pre.size(), p.size() - pre.size() - suffix.size()));
}

ContentReport ContentLoader::RunScene(std::string_view text, std::string file, std::string name, Scene& into,
                                      bool keep) {
  ContentReport report;
  report.file = file;
  report.kind = ContentKind::Scene;
  // Creation steps wait until every field is set, and never run for content with problems.
  Engine::CreationBatch batch(into.engine());
  // A load that keeps nothing is a check: it runs the editor-edit steps.
  Session session(*this, keep, /*editorEdit=*/!keep);
  if (ContentDoc* d = session.Main(ContentKind::Scene, std::move(file), std::move(name), text, &into)) {
    report.objects = d->objectCount;
    report.components = static_cast<int>(d->comps.size());
  }
  session.Check();
  report.filesRead = static_cast<int>(session.docs.size());
  report.problems = session.problems;
  session.Conclude();
  return report;
}

void ContentLoader::Finish(const ContentReport& report, bool log) {
  lastProblems_ = report.problems;
  if (!log || report.ok()) return;
  for (auto& p : report.problems) Log::Error(p.ToString());
  std::string what = report.kind == ContentKind::Scene ? "the scene does not start" : "it is not loaded";
  Log::Error(report.file + ": " + std::to_string(report.problems.size()) +
             (report.problems.size() == 1 ? " problem; " : " problems; ") + what);
}

ContentReport ContentLoader::LoadScene(std::string_view name, Scene& into) {
  std::string why;
  if (!IsSafeName(name, why)) {
    ContentReport report;
    report.file = std::string(name);
    report.problems.push_back({std::string(name), "", "", "scene " + Quote(name) + " cannot be loaded: " + why});
    Finish(report, true);
    return report;
  }
  std::string path = PathOf(ContentKind::Scene, name);
  std::optional<std::string> text = reader_(path);
  if (!text) {
    ContentReport report;
    report.file = path;
    report.problems.push_back({path, "", "", "there is no scene " + Quote(name) + " (cannot read the file)"});
    Finish(report, true);
    return report;
  }
  ContentReport report = RunScene(*text, path, std::string(name), into, true);
  Finish(report, true);
  return report;
}

ContentReport ContentLoader::LoadSceneText(std::string_view text, std::string_view file, Scene& into) {
  ContentReport report = RunScene(text, std::string(file), BaseName(file), into, true);
  Finish(report, true);
  return report;
}

ContentReport ContentLoader::LoadByName(ContentKind kind, std::string_view name) {
  ContentReport report;
  report.file = PathOf(kind, name);
  report.kind = kind;
  Session session(*this, /*keep=*/true, /*editorEdit=*/false);
  std::string why;
  Asset* a = session.Acquire(kind, name, why);
  if (!a && session.problems.empty())
    session.problems.push_back({report.file, "", "", Quote(name) + " cannot be loaded: " + why});
  session.Check();
  report.filesRead = static_cast<int>(session.docs.size());
  if (a) report.assetType = std::string(a->TypeName());
  report.problems = session.problems;
  session.Conclude();
  Finish(report, true);
  return report;
}

Asset* ContentLoader::LoadAsset(std::string_view name, ContentReport* out) {
  if (Asset* a = assets_.Find(name)) return a;
  ContentReport report = LoadByName(ContentKind::Asset, name);
  if (out) *out = report;
  return report.ok() ? assets_.Find(name) : nullptr;
}

ObjectTemplate* ContentLoader::LoadTemplate(std::string_view name, ContentReport* out) {
  if (ObjectTemplate* t = assets_.FindTemplate(name)) return t;
  ContentReport report = LoadByName(ContentKind::Template, name);
  if (out) *out = report;
  return report.ok() ? assets_.FindTemplate(name) : nullptr;
}

ContentReport ContentLoader::Validate(const std::string& path) {
  ContentReport report;
  report.file = path;
  std::optional<ContentKind> kind = KindOfFile(path);
  if (!kind) {
    report.problems.push_back({path, "", "", "unknown kind of file: the name must end in .scene.json, .template.json or .asset.json"});
    return report;
  }
  report.kind = *kind;
  std::optional<std::string> text = reader_(path);
  if (!text) {
    report.problems.push_back({path, "", "", "cannot read the file"});
    return report;
  }
  return ValidateText(*text, path, *kind);
}

ContentReport ContentLoader::ValidateText(std::string_view text, std::string_view file, ContentKind kind) {
  std::string name = NameOfFile(file);
  if (name.empty()) {
    // Outside the assets folder: name it after the file.
    std::string_view f = file;
    for (std::string_view s : {kSceneSuffix, kTemplateSuffix, kAssetSuffix})
      if (EndsWith(f, s)) f.remove_suffix(s.size());
    name = std::string(f);
  }
  if (kind == ContentKind::Scene) {
    Engine scratch;  // a private engine: nothing of the check reaches a running one
    Scene& scene = scratch.CreateScene(BaseName(name));
    return RunScene(text, std::string(file), BaseName(name), scene, false);
  }
  ContentReport report;
  report.file = std::string(file);
  report.kind = kind;
  Session session(*this, false, true);
  if (ContentDoc* d = session.Main(kind, std::string(file), name, text, nullptr)) {
    report.objects = d->objectCount;
    report.components = static_cast<int>(d->comps.size());
    if (d->assetType) report.assetType = d->assetType->name;
  }
  session.Check();
  report.filesRead = static_cast<int>(session.docs.size());
  report.problems = session.problems;
  session.Conclude();
  return report;
}

namespace content {
std::shared_ptr<ContentLoader> Install(Engine& engine, std::string assetsRoot) {
  auto loader = std::make_shared<ContentLoader>(std::move(assetsRoot));
  engine.SetSceneLoader(
      [loader](Engine&, std::string_view name, Scene& into) { return loader->LoadScene(name, into).ok(); });
  return loader;
}
}  // namespace content

}  // namespace tarmac
