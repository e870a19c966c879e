// Building what a file describes: a scene's objects, a template's tree, an asset of its type,
// and the components on each object (their fields are set afterwards, value.cpp).
#include <string_view>
#include <unordered_map>

#include "platform/content/session.h"
#include "platform/core/object_template.h"
#include "platform/core/scene.h"

namespace tarmac {
namespace {

// An object's "name", or `fallback` when it gives none.
std::string_view NameOf(const ContentValue& j, std::string_view fallback = "Object") {
  // Anything that is not an object gets the fallback too, which lets BuildList count names before
  // it has checked the items.
  if (j.IsObject()) {
    const ContentValue* it = j.Find("name");
    if (it && it->IsString()) return it->string();
  }
  return fallback;
}

}  // namespace

// Expects a document that has been parsed and, for a scene, has d.scene set. Malformed content is
// reported and building goes on where it can; an asset or template that cannot be built leaves
// d.asset null, which Acquire reads as failure.
void ContentLoader::Session::Build(ContentDoc& d) {
  switch (d.kind) {
    case ContentKind::Scene: BuildScene(d); break;
    case ContentKind::Template: BuildTemplate(d); break;
    case ContentKind::Asset: BuildAsset(d); break;
  }
}

void ContentLoader::Session::BuildScene(ContentDoc& d) {
  if (!d.data.IsObject()) {
    Report(d, "", "", "a scene file holds an object {\"objects\": [...]}, " + Got(d.data));
    return;
  }
  const ContentValue* objects = nullptr;
  for (auto& [key, val] : d.data.members()) {
    if (key == "objects")
      objects = &val;
    else
      Report(d, "", Excerpt(key), "unknown key " + Quote(key) + " (a scene has: objects)");
  }
  // A scene without "objects" is an empty scene, not a problem.
  if (!objects) return;
  if (!objects->IsList()) {
    Report(d, "", "objects", "expected a list of objects, " + Got(*objects));
    return;
  }
  // A null parent makes these objects the roots of the scene, and the empty path makes their own
  // names the start of each path below them.
  BuildList(d, *objects, nullptr, "", "objects", 0);
}

void ContentLoader::Session::BuildTemplate(ContentDoc& d) {
  if (!d.data.IsObject()) {
    Report(d, "", "", "a template file holds one object {\"name\": ..., \"components\": [...]}, " + Got(d.data));
    return;
  }
  // The tree is built apart from a scene: d.scene is null here, so BuildObject puts the root into
  // the local pointer and hangs the children under it.
  auto tmpl = std::make_unique<ObjectTemplate>();
  tmpl->SetName(BaseName(d.name));
  std::unique_ptr<SceneObject> root;
  const std::string fallback = BaseName(d.name);
  BuildObject(d, d.data, nullptr, &root, Excerpt(NameOf(d.data, fallback)), 0);
  // BuildObject fills tops for scenes only, so a template's root is added here, before its
  // ownership moves into the template.
  d.tops.push_back(root.get());
  tmpl->SetRoot(std::move(root));
  // The plain pointer is what Acquire hands out; d.owned keeps the template alive until Conclude
  // passes it on or drops it. Both are set before the fields are read, so a nested Acquire of this
  // same name finds a finished pointer.
  d.asset = tmpl.get();
  d.owned = std::move(tmpl);
}

void ContentLoader::Session::BuildAsset(ContentDoc& d) {
  if (!d.data.IsObject()) {
    Report(d, "", "", "an asset file holds an object {\"type\": ..., \"fields\": {...}}, " + Got(d.data));
    return;
  }
  const ContentValue* type = nullptr;
  for (auto& [key, val] : d.data.members()) {
    if (key == "type")
      type = &val;
    else if (key == "fields")
      d.assetFields = &val;
    else
      Report(d, "", Excerpt(key), "unknown key " + Quote(key) + " (an asset has: type, fields)");
  }
  if (!type || !type->IsString()) {
    Report(d, "", "type", type ? "expected the asset's type name, " + Got(*type) : "an asset needs a \"type\"");
    return;
  }
  const std::string& typeName = type->string();
  const TypeInfo* info = ComponentRegistry::Global().Find(typeName);
  // A name can be registered and still be the wrong sort, so the two cases get different messages:
  // an unknown name, or a known one that is a record or a component.
  if (!info || !info->isAsset || !info->createAsset) {
    std::string why =
        !info ? "unknown asset type " + Quote(typeName)
              : Quote(typeName) + " is " + (info->isRecord ? "a record" : "a component") + " type, not an asset type";
    Report(d, "", "type", why);
    return;
  }
  if (d.assetFields && !d.assetFields->IsObject()) {
    Report(d, "", "fields", "expected an object of field values, " + Got(*d.assetFields));
    // The asset is still created, just without field values, so that files naming it get a pointer
    // and their own problems can be found in the same run.
    d.assetFields = nullptr;
  }
  // The new asset has no field values from the file yet; d.assetFields points into d.data, which
  // therefore has to stay unchanged until SetDocumentFields has run.
  d.owned = info->createAsset();
  d.owned->SetName(BaseName(d.name));
  d.asset = d.owned.get();
  d.assetType = info;
}

// Children (or a scene's roots): paths get "[i]" where siblings share a name.
void ContentLoader::Session::BuildList(ContentDoc& d, const ContentValue& list, SceneObject* parent,
                                       const std::string& parentPath, const std::string& key, int depth) {
  // Names are counted before building starts, because the first of two equal names needs its index
  // as well. Siblings Car, Car, Sun get the segments "Car[0]", "Car[1]" and "Sun".
  std::unordered_map<std::string_view, int> counts;
  for (auto& item : list.items()) counts[NameOf(item)]++;  // views into the document
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentValue& item = list[i];
    if (!item.IsObject()) {
      Report(d, parentPath, key + "[" + std::to_string(i) + "]", "expected an object, " + Got(item));
      // A bad item is skipped and its siblings are still built. The index stays the position in
      // the file: for [5, {}] both count as "Object", so the second gets the path "Object[1]".
      continue;
    }
    std::string_view name = NameOf(item);
    std::string segment = counts[name] > 1 ? Excerpt(name) + "[" + std::to_string(i) + "]" : Excerpt(name);
    BuildObject(d, item, parent, nullptr, parentPath.empty() ? segment : parentPath + "/" + segment, depth);
  }
}

// Creates the object in one of three ways: in the scene when the document has one, under its
// parent in a template, or as a template's root through inertRoot. With neither scene nor parent,
// inertRoot must be given. Keys are applied first, then components, then children, so a parent's
// components come before those of its descendants in d.comps.
void ContentLoader::Session::BuildObject(ContentDoc& d, const ContentValue& j, SceneObject* parent,
                                         std::unique_ptr<SceneObject>* inertRoot, const std::string& path, int depth) {
  // A template root without a name takes the file's base name, the same fallback BuildTemplate
  // used for the path, so object and path agree.
  const std::string fallback = inertRoot ? BaseName(d.name) : "Object";
  std::string name(NameOf(j, fallback));
  SceneObject* obj;
  if (d.scene) {
    obj = &d.scene->CreateObject(name, parent);
    // Remembered so that Conclude can remove the roots again when the load is not kept.
    if (!parent) d.sceneRoots.emplace_back(obj);
  } else if (parent) {
    obj = &parent->CreateChild(name);
  } else {
    *inertRoot = std::make_unique<SceneObject>(name);
    obj = inertRoot->get();
  }
  if (!parent && d.kind == ContentKind::Scene) d.tops.push_back(obj);
  d.objectCount++;

  // These two are set aside until the loop ends, so the order of keys in the file does not matter:
  // name, tag and transform are handled before a component or child is made.
  const ContentValue* components = nullptr;
  const ContentValue* children = nullptr;
  for (auto& [key, val] : j.members()) {
    std::string why;
    if (key == "name") {
      if (!val.IsString()) Report(d, path, key, "expected a string, " + Got(val));
    } else if (key == "id") {
      if (!val.IsString() || val.string().empty()) {
        Report(d, path, key, "expected a non-empty string, " + Got(val));
      } else if (!d.ids.emplace(val.string(), obj).second) {
        // The insert fails when the id exists, so the first object keeps the id and the later one
        // is reported.
        Report(d, path, key, "the id " + Quote(val.string()) + " is used by another object of this file");
      }
    } else if (key == "tag") {
      if (val.IsString())
        obj->SetTag(val.string());
      else
        Report(d, path, key, "expected a string, " + Got(val));
    } else if (key == "active") {
      if (val.IsBool())
        obj->SetActive(val.boolean());
      else
        Report(d, path, key, "expected a bool, " + Got(val));
    } else if (key == "transform") {
      ReadTransform(d, val, *obj, path);
    } else if (key == "components") {
      components = &val;
    } else if (key == "children") {
      children = &val;
    } else {
      Report(d, path, Excerpt(key),
             "unknown key " + Quote(key) + " (an object has: name, id, tag, active, transform, components, children)");
    }
  }
  if (components) {
    if (!components->IsList())
      Report(d, path, "components", "expected a list of components, " + Got(*components));
    else
      for (size_t i = 0; i < components->size(); ++i) BuildComponent(d, (*components)[i], *obj, path, i);
  }
  if (children) {
    if (!children->IsList()) {
      Report(d, path, "children", "expected a list of objects, " + Got(*children));
    } else if (depth + 1 >= ContentLoader::kMaxObjectDepth) {
      // Bounds the recursion between BuildObject and BuildList. Roots are at depth 0, so with a
      // limit of 3 the depths 0, 1 and 2 are built and children of an object at depth 2 are
      // refused.
      Report(d, path, "children",
             "objects are nested more than " + std::to_string(ContentLoader::kMaxObjectDepth) + " levels deep");
    } else {
      BuildList(d, *children, obj, path, "children", depth + 1);
    }
  }
}

// Handles each key by itself: a bad rotation is reported while a good position is still applied,
// and parts the file leaves out are not touched.
void ContentLoader::Session::ReadTransform(ContentDoc& d, const ContentValue& t, SceneObject& obj,
                                           const std::string& path) {
  if (!t.IsObject()) {
    Report(d, path, "transform",
           "expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}, " + Got(t));
    return;
  }
  for (auto& [key, val] : t.members()) {
    // Holds nothing until ReadFloats succeeds, so the setters sit in the branches after that test.
    float v[3];
    std::string why;
    std::string field = "transform." + Excerpt(key);
    if (key != "position" && key != "rotation" && key != "scale") {
      Report(d, path, field, "unknown key " + Quote(key) + " (a transform has: position, rotation, scale)");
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

void ContentLoader::Session::BuildComponent(ContentDoc& d, const ContentValue& j, SceneObject& obj,
                                            const std::string& path, size_t index) {
  // Until the type is known, problems name the component by position, as in "components[2].type";
  // afterwards those of "enabled" and "fields" name it by type.
  std::string slot = "components[" + std::to_string(index) + "]";
  if (!j.IsObject()) {
    Report(d, path, slot, "expected a component {\"type\": ..., \"fields\": {...}}, " + Got(j));
    return;
  }
  const ContentValue* type = nullptr;
  const ContentValue* fields = nullptr;
  const ContentValue* enabled = nullptr;
  for (auto& [key, val] : j.members()) {
    if (key == "type")
      type = &val;
    else if (key == "fields")
      fields = &val;
    else if (key == "enabled")
      enabled = &val;
    else
      Report(d, path, slot + "." + Excerpt(key), "unknown key " + Quote(key) + " (a component has: type, enabled, fields)");
  }
  if (!type || !type->IsString()) {
    Report(d, path, slot + ".type",
           type ? "expected a component type name, " + Got(*type) : "a component needs a \"type\"");
    return;
  }
  const std::string& typeName = type->string();
  const TypeInfo* info = ComponentRegistry::Global().Find(typeName);
  // A type found here without createComponent is an asset or a record, which cannot sit on an
  // object.
  if (!info || !info->createComponent) {
    std::string why =
        !info ? "unknown component type " + Quote(typeName)
              : Quote(typeName) + " is " + (info->isAsset ? "an asset" : "a record") + " type, not a component type";
    Report(d, path, slot, why);
    return;
  }
  std::unique_ptr<Component> c = info->createComponent();
  // Set before the component is attached, so AddComponent receives it in the state the file asks
  // for.
  if (enabled) {
    if (enabled->IsBool())
      c->SetEnabled(enabled->boolean());
    else
      Report(d, path, typeName + ".enabled", "expected a bool, " + Got(*enabled));
  }
  if (fields && !fields->IsObject()) {
    Report(d, path, typeName + ".fields", "expected an object of field values, " + Got(*fields));
    // The component is kept without field values, so the rest of the object is still checked.
    fields = nullptr;
  }
  Component& added = obj.AddComponent(std::move(c));
  // Ownership moved to the object above, so the entry uses the returned reference rather than c.
  // The fields pointer leads into d.data and is read later, once the tree stands.
  d.comps.push_back({&added, Ref<Component>(&added), info, fields, path});
}

}  // namespace tarmac
