// Resolving what a file names: objects by path or id, components on them, assets and
// templates (loaded on first use), event targets and their operations; then the content rules
// of every component and asset that was loaded.
#include <functional>

#include "platform/content/rule_context.h"
#include "platform/content/session.h"
#include "platform/core/object_template.h"

namespace tarmac {
namespace {

// The component a component ref or an event target means: of type `type` when given,
// else the first that `fits` accepts. `what` describes what was looked for.
Component* PickComponent(SceneObject& obj, const std::string& type, const std::function<bool(Component&)>& fits,
                         std::string& why, const std::string& what) {
  std::vector<std::string> has;
  for (auto& c : obj.components()) {
    has.emplace_back(c->TypeName());
    // With a type given, only an exact name match counts and `fits` is not called, so it may be
    // null then. Without one, the first component in the object's order that `fits` accepts wins.
    // SetRef passes a `fits` that writes the field, so the accepting call has already stored the
    // component.
    if (!type.empty() ? c->TypeName() == type : fits(*c)) return c.get();
  }
  // The names gathered on the way serve only this text: a miss tells the reader what the object
  // does have, or that it has nothing.
  why = Quote(obj.name()) + " has no " + (type.empty() ? what : type) + " component" +
        (has.empty() ? " (it has none)" : " (it has: " + JoinNames(has) + ")");
  return nullptr;
}

// Lists operations as Component.operation, which shows both the "component" and the "op" a target
// could name. Components whose type is not in the registry add nothing.
std::string OperationList(const SceneObject& obj) {
  std::vector<std::string> ops;
  for (auto& c : obj.components())
    if (const TypeInfo* ti = ComponentRegistry::Global().Find(c->TypeName()))
      for (auto& o : ti->operations) ops.push_back(std::string(c->TypeName()) + "." + o.name);
  return ops.empty() ? " (it has none)" : " (it has: " + JoinNames(ops) + ")";
}

// A value raised by the event can go to the operation: same kind, or number to number.
bool ArgFits(OpArgKind raised, OpArgKind takes) {
  // An operation that takes nothing accepts an event with any value. Int raised for a Float
  // operation passes the numeric test below, while an event that raises None fails for an
  // operation that takes Int.
  if (takes == OpArgKind::None || raised == takes) return true;
  auto numeric = [](OpArgKind k) { return k == OpArgKind::Int || k == OpArgKind::Float; };
  return numeric(raised) && numeric(takes);
}

}  // namespace

// An object of this file by path ("Gates/Gate 1") or id ("#gate1").
SceneObject* ContentLoader::Session::FindObject(ContentDoc& d, std::string_view ref, std::string& why) {
  // Callers report `why` as the whole message, so every path that returns null has to fill it
  // first.
  if (d.kind == ContentKind::Asset) {
    why = "an asset has no objects to refer to";
    return nullptr;
  }
  // A leading '#' always means an id, looked up without the '#': "#gate1" searches for "gate1" and
  // never falls back to a path. A top-level object whose own name starts with '#' can therefore be
  // reached only by its id.
  if (!ref.empty() && ref.front() == '#') {
    auto it = d.ids.find(ref.substr(1));
    if (it != d.ids.end()) return it->second;
    why = "no object has the id " + Quote(std::string(ref.substr(1)));
    return nullptr;
  }
  if (ref.empty()) {
    why = "the object path is empty";
    return nullptr;
  }
  const SceneObject* parent = nullptr;  // the top of the file
  std::string walked;
  size_t start = 0;
  // Takes one name per round. For "Gates/Gate 1" the first slash is at 5, so "Gates" is looked up
  // at the top and `start` becomes 6; the second round finds no slash, looks up "Gate 1" under
  // that object and returns it. An empty part, as after a trailing slash, is looked up like any
  // other name.
  while (true) {
    size_t slash = ref.find('/', start);
    std::string_view part = ref.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    auto [match, count] = Named(d, parent, part);
    std::string where = walked.empty() ? std::string("at the top of the file") : "under " + Quote(walked);
    if (count == 0) {
      why = "no object at path " + Quote(std::string(ref)) + " (nothing named " + Quote(std::string(part)) + " " + where + ")";
      return nullptr;
    }
    // Duplicates are refused at every level of the path, not just the last, since taking the first
    // would silently tie the reference to one of several equally good objects.
    if (count > 1) {
      why = "the path " + Quote(std::string(ref)) + " is ambiguous: " + std::to_string(count) + " objects named " +
            Quote(part) + " " + where + "; give the one you mean an \"id\" and refer to \"#id\"";
      return nullptr;
    }
    walked = walked.empty() ? std::string(part) : walked + "/" + std::string(part);
    if (slash == std::string_view::npos) return match;
    parent = match;
    start = slash + 1;
  }
}

// Gives the first match together with the number of matches, which lets FindObject tell none, one
// and several apart. A null `parent` stands for the top level of the file.
ContentDoc::NameCount ContentLoader::Session::Named(ContentDoc& d, const SceneObject* parent, std::string_view name) {
  // Small levels are scanned; large ones (a scene of many roots) are indexed once, so that
  // resolving every reference of a file stays linear in its size.
  constexpr size_t kScan = 16;
  // Generic because the top level is a list of plain pointers while children are held by
  // unique_ptr; `get` evens out the difference.
  auto scan = [&](auto& list, auto get) {
    ContentDoc::NameCount found;
    if (list.size() > kScan) {
      auto& index = d.names[parent];
      // An empty index means this level has not been indexed yet: a level that gets here has at
      // least 17 entries, so a filled index is not empty. It is not rebuilt later, so the names
      // and members of a level must stay as they are between lookups.
      if (index.empty())
        for (auto& item : list) {
          SceneObject* o = get(item);
          auto& entry = index[o->name()];
          if (!entry.first) entry.first = o;
          entry.count++;
        }
      if (auto it = index.find(name); it != index.end()) found = it->second;
      return found;
    }
    for (auto& item : list)
      if (SceneObject* o = get(item); o && o->name() == name) {
        if (!found.first) found.first = o;
        found.count++;
      }
    return found;
  };
  if (!parent) return scan(d.tops, [](SceneObject* o) { return o; });
  return scan(parent->children(), [](const std::unique_ptr<SceneObject>& o) { return o.get(); });
}

// Sorts the keys of the value, finds the one target they name, then lets the field's setRef accept
// or refuse it by type. Every refusal goes through `fail` and ends the call, so one value gives at
// most one problem of its own.
void ContentLoader::Session::SetRef(ContentDoc& d, const FieldInfo& f, void* addr, const ContentValue& v,
                                    const std::string& path, const std::string& field) {
  auto fail = [&](std::string message) { Report(d, path, field, std::move(message)); };
  // An explicit null is a valid value for every kind of reference and clears the field.
  if (v.IsNull()) {
    f.setRef(addr, nullptr);
    return;
  }
  const char* form = f.kind == FieldKind::ObjectRef ? "{\"object\": path} or {\"template\": name}"
                     : f.kind == FieldKind::AssetRef
                         ? "{\"asset\": name}"
                         : "{\"object\": path, \"component\": type} or {\"template\": name}";
  if (!v.IsObject()) {
    fail("expected a reference " + std::string(form) + " or null, " + Got(v));
    return;
  }
  const ContentValue* object = nullptr;
  const ContentValue* tmpl = nullptr;
  const ContentValue* asset = nullptr;
  const ContentValue* component = nullptr;
  for (auto& [key, val] : v.members()) {
    const ContentValue** slot = key == "object"      ? &object
                                : key == "template"  ? &tmpl
                                : key == "asset"     ? &asset
                                : key == "component" ? &component
                                                     : nullptr;
    if (!slot) {
      fail("unknown key " + Quote(key) + " in a reference (expected " + std::string(form) + ")");
      return;
    }
    if (!val.IsString()) {
      fail(Quote(key) + " takes a string, " + Got(val));
      return;
    }
    *slot = &val;
  }
  int targets = (object ? 1 : 0) + (tmpl ? 1 : 0) + (asset ? 1 : 0);
  // {"object": ..., "template": ...} counts 2 and {"component": ...} alone counts 0, and both are
  // refused. `component` is not counted because it only narrows down an object or template.
  if (targets != 1) {
    fail("a reference names exactly one of object, template or asset: " + std::string(form));
    return;
  }
  std::string why;
  Object* target = nullptr;
  std::string targetDesc;
  if (asset) {
    const std::string& name = asset->string();
    if (f.kind != FieldKind::AssetRef) {
      fail("this field refers to " + std::string(f.kind == FieldKind::ObjectRef ? "an object" : "a component") + " (" +
           f.refType + "), not to an asset; expected " + form);
      return;
    }
    // `why` brings the reason back into this field's message, so the reader learns which reference
    // asked for the asset that failed.
    target = Acquire(ContentKind::Asset, name, why);
    if (!target) {
      fail("asset " + Quote(name) + " cannot be used: " + why);
      return;
    }
    targetDesc = "asset " + Quote(name);
  } else {
    SceneObject* obj = nullptr;
    if (tmpl) {
      const std::string& name = tmpl->string();
      Asset* a = Acquire(ContentKind::Template, name, why);
      if (!a) {
        fail("template " + Quote(name) + " cannot be used: " + why);
        return;
      }
      auto* t = static_cast<ObjectTemplate*>(a);
      // A template can be meant in two ways: an asset field refers to the template itself, the
      // other kinds refer to its root object or a component on it. In the first case `obj` stays
      // null, which skips the component search further down.
      if (f.kind == FieldKind::AssetRef) {
        target = t;
      } else if (!(obj = t->root())) {
        fail("template " + Quote(name) + " has no object");
        return;
      }
      targetDesc = "template " + Quote(name);
    } else {
      if (f.kind == FieldKind::AssetRef) {
        fail("this field refers to an asset (" + f.refType + "), not to an object; expected {\"asset\": name}");
        return;
      }
      obj = FindObject(d, object->string(), why);
      if (!obj) {
        fail(why);
        return;
      }
      targetDesc = "object " + Quote(object->string());
    }
    if (obj) {
      if (f.kind == FieldKind::ObjectRef) {
        if (component) {
          fail("this field refers to an object; 'component' does not apply");
          return;
        }
        target = obj;
      } else {
        // An empty type leaves the choice to the field: setRef is tried on each component in turn
        // until one is accepted. With a type given, nothing is written during the search.
        std::string type = component ? component->string() : std::string();
        target = PickComponent(
            *obj, type, [&](Component& c) { return f.setRef(addr, &c); }, why, f.refType);
        if (!target) {
          fail(why);
          return;
        }
        targetDesc = std::string(static_cast<Component*>(target)->TypeName()) + " on " + targetDesc;
      }
    }
  }
  // The type check shared by all forms of target. {"object": "Gates/Gate 1", "component": "Gate"}
  // arrives with a component chosen by its name alone and is refused here if the field takes
  // another type. After a search without a type, this repeats a call that has already succeeded.
  if (!f.setRef(addr, target)) {
    std::string is;
    if (auto* a = dynamic_cast<Asset*>(target))
      is = std::string(a->TypeName());
    else if (auto* c = dynamic_cast<Component*>(target))
      is = std::string(c->TypeName());
    else
      is = "SceneObject";
    fail(targetDesc + " is a " + is + ", but this field takes a " + f.refType);
  }
}

void ContentLoader::Session::BindEvent(ContentDoc& d, const FieldInfo& f, void* addr, const ContentValue& v,
                                       const std::string& path, const std::string& field) {
  if (!v.IsList()) {
    Report(d, path, field, "expected a list of targets [{\"object\": path, \"op\": name}], " + Got(v));
    return;
  }
  // Each target stands on its own: a bad one is reported under its index, as in "[2]" for the
  // third, and the loop goes on, so one load shows the problems of the whole list.
  for (size_t i = 0; i < v.size(); ++i) {
    std::string slot = field + "[" + std::to_string(i) + "]";
    auto fail = [&](std::string message) { Report(d, path, slot, std::move(message)); };
    const ContentValue& t = v[i];
    if (!t.IsObject()) {
      fail("expected a target {\"object\": path, \"component\": type, \"op\": name, \"arg\": value}, " + Got(t));
      continue;
    }
    const ContentValue* object = nullptr;
    const ContentValue* component = nullptr;
    const ContentValue* op = nullptr;
    const ContentValue* arg = nullptr;
    bool bad = false;
    for (auto& [key, val] : t.members()) {
      // `arg` is kept as it is, since the kind it must have is known only once the operation is
      // found.
      if (key == "arg") {
        arg = &val;
        continue;
      }
      const ContentValue** s = key == "object"      ? &object
                               : key == "component" ? &component
                               : key == "op"        ? &op
                                                    : nullptr;
      // A wrong key does not end the key loop; all wrong keys of a target are reported before the
      // target is dropped.
      if (!s) {
        fail("unknown key " + Quote(key) + " (a target has: object, component, op, arg)");
        bad = true;
      } else if (!val.IsString()) {
        fail(Quote(key) + " takes a string, " + Got(val));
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
    SceneObject* obj = FindObject(d, object->string(), why);
    if (!obj) {
      fail(why);
      continue;
    }
    const std::string& opName = op->string();
    std::string type = component ? component->string() : std::string();
    auto registered = [](Component& c) { return ComponentRegistry::Global().Find(c.TypeName()); };
    Component* target = nullptr;
    if (!type.empty()) {
      // `fits` may be null here because `type` is not empty.
      target = PickComponent(*obj, type, nullptr, why, type);
    } else {
      // Without a type, the operation name has to single out one component. Counting goes on past
      // the first hit so that a second one is reported instead of losing to the order of the
      // components.
      int count = 0;
      for (auto& c : obj->components())
        if (const TypeInfo* ti = registered(*c); ti && ti->FindOperation(opName)) {
          if (!target) target = c.get();
          count++;
        }
      if (count > 1) {
        fail("several components of " + Quote(obj->name()) + " have an operation " + Quote(opName) +
             "; name the one you mean with \"component\"");
        continue;
      }
      if (!target)
        why = "no component of " + Quote(obj->name()) + " has an operation " + Quote(opName) + OperationList(*obj);
    }
    if (!target) {
      fail(why);
      continue;
    }
    // A component picked by type has not been checked for the operation yet, so it is looked up
    // here for both ways of choosing. An unregistered type counts as having no operations.
    const TypeInfo* ti = registered(*target);
    const OperationInfo* opInfo = ti ? ti->FindOperation(opName) : nullptr;
    if (!opInfo) {
      std::vector<std::string> ops;
      if (ti)
        for (auto& o : ti->operations) ops.push_back(o.name);
      fail(std::string(target->TypeName()) + " has no operation " + Quote(opName) +
           (ops.empty() ? " (it registers none)" : " (its operations: " + JoinNames(ops) + ")"));
      continue;
    }
    OpArg fixed;
    // A fixed argument is checked against the operation alone; what the event raises matters only
    // without one. An event that raises None can thus still be tied to an Int operation, provided
    // "arg" reads as an Int.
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
    // Reached only once object, component, operation and argument are all settled; without "arg",
    // `fixed` goes along in its default state.
    f.bind(addr, *target, *opInfo, fixed);
  }
}

// Editor-edit steps (when validating), then every registered rule.
void ContentLoader::Session::Check() {
  // Edit steps and rules are game code: a component they destroy is skipped, never touched.
  if (editorEdit_)
    for (auto& d : docs)
      for (auto& c : d->comps)
        if (Component* comp = c.alive.Get()) comp->OnEditorEdit();
  // A separate pass, so that the edit steps of all files are done before the first rule looks at
  // any of them.
  for (auto& d : docs) {
    // What the rules of this file look up is found once for all of them.
    SceneObject* home = d->kind == ContentKind::Template && !d->tops.empty() ? d->tops.front() : nullptr;
    // `home` lets RequireTemplate notice a template that leads back to the one being checked. It
    // is null for scenes, assets and templates without an object.
    ContentRuleFile index(d->tops, home);
    for (auto& c : d->comps) {
      Component* comp = c.alive.Get();
      if (!comp || c.type->rules.empty()) continue;
      // The prefix makes a rule's field "model" on a Gate appear as "Gate.model" in the problem.
      ContentRuleContext ctx(problems, index, d->file, c.objectPath, c.type->name + ".", &comp->gameObject());
      // `alive` is tested before each rule, not once, because the rule before may have destroyed
      // the component.
      for (auto& rule : c.type->rules)
        if (c.alive) rule(*comp, ctx);
    }
    if (d->kind == ContentKind::Asset && d->asset && d->assetType && !d->assetType->rules.empty()) {
      // An asset sits on no object, hence the empty path and the null object; its type name alone
      // places the problem.
      ContentRuleContext ctx(problems, index, d->file, "", d->assetType->name + ".", nullptr);
      for (auto& rule : d->assetType->rules) rule(*d->asset, ctx);
    }
  }
}

}  // namespace tarmac
