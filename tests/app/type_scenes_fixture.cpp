/*
 * Turns a registered type's field descriptions and a source of choices into scene text, then
 * checks that text and plays it in an engine. A builder asks the choices by name for each value
 * and writes JSON; picking a reference can add a helper object or asset, which is why the
 * surrounding objects and files are assembled after the fields. The alternative route edits one
 * component inside a parsed shipped scene and writes the tree back. Playing serves the result from
 * memory through a file reader, validates it first, and loads it just when validation passes.
 * Shipped assets and scenes are cached once per process, and playing replaces the shared save
 * backend.
 */
#include "type_scenes.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <algorithm>
#include <set>

#include "foundation/events/base_event.h"
#include "foundation/events/listeners/base_event_listener.h"
#include "platform/format/json_writer.h"
#include "platform/content/loader.h"
#include "platform/content/value.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/save/memory_backend.h"
#include "platform/save/store.h"
#include "platform/ui/button.h"

// Under the address sanitizer, its allocator says how much memory a played scene holds.
#if defined(__SANITIZE_ADDRESS__)
#define TYPE_SCENES_ALLOCATED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test needs its own #if: a preprocessor without __has_feature cannot parse the call,
// even behind a false defined().
#define TYPE_SCENES_ALLOCATED 1
#endif
#endif
#ifdef TYPE_SCENES_ALLOCATED
// The sanitizer runtime's own interface (its headers do not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#endif

namespace type_scenes {
namespace {

using namespace tarmac;
namespace fs = std::filesystem;

// The reader in Play counts this prefix as 8 characters, and the reference strings and Note spell
// it out again, so a change here has to be made in those places too.
constexpr const char* kHarness = "harness/";
// Memory a played scene may hold: far more than any small scene needs.
constexpr size_t kMemoryBound = size_t{1} << 30;

std::string Quoted(const std::string& s) { return JsonQuoted(s); }

// The shipped assets of each type, found once: references may name them.
const std::map<std::string, std::vector<std::string>>& ShippedAssets() {
  // Passing the error code to the iterator makes a missing folder give an empty table instead of
  // an exception.
  static const auto table = [] {
    std::map<std::string, std::vector<std::string>> out;
    const std::string root = Root();
    std::error_code ec;
    // The first match in the text decides, so an asset file has to state its own type before any
    // nested "type" key.
    const std::regex type("\"type\"\\s*:\\s*\"(\\w+)\"");
    for (auto& e : fs::recursive_directory_iterator(root, ec)) {
      std::string path = e.path().string();
      // 11 is the length of ".asset.json"; the size test comes first because a shorter path would
      // wrap the subtraction and make substr throw.
      if (!e.is_regular_file() || path.size() < 11 || path.substr(path.size() - 11) != ".asset.json") continue;
      std::optional<std::string> text = ContentLoader::ReadFromDisk(path);
      std::smatch m;
      // The stored name is the path without root, slash and suffix: with root "/r/assets",
      // "/r/assets/config/a.asset.json" is 29 characters, and 29 - 9 - 1 - 11 = 8 leaves
      // "config/a".
      if (text && std::regex_search(*text, m, type))
        out[m[1]].push_back(path.substr(root.size() + 1, path.size() - root.size() - 1 - 11));
    }
    // Directory order is unspecified and AssetRefs takes the first three names, so without the
    // sort one choice could name different assets on different machines.
    for (auto& [t, names] : out) std::sort(names.begin(), names.end());
    return out;
  }();
  return table;
}

// Builds one scene: the subject's fields, and what they name.
class Builder {
 public:
  // Both arguments are kept by reference and have to outlive the builder.
  Builder(const TypeInfo& subject, Choices& choices) : subject_(subject), choices_(choices) {}

  // Donor mode: the subject is a component of a shipped scene, at `path` ("#id" or names);
  // each field keeps its value (choice 0) or takes a chosen one, references naming that
  // component's own object.
  void Donor(std::string path) { donor_ = std::move(path); }
  bool donor() const { return !donor_.empty(); }
  // The chosen value of each registered field of the subject that changes (donor mode).
  std::vector<std::pair<std::string, std::string>> DonorFields() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const FieldInfo& f : subject_.fields) {
      if (!f.address) continue;
      const std::string what = subject_.name + "." + f.name;
      if (!Pick(what + "?", 2)) continue;  // keeps the shipped value
      out.emplace_back(f.name, Value(f, what, 0));
    }
    return out;
  }
  const std::map<std::string, std::string>& assets() const { return assets_; }

  // Choices are drawn in a fixed order (active, enabled, fields, clicks), so the same bytes
  // rebuild the same scene. The helper and asset maps are read after that, because drawing the
  // fields is what fills them through Note.
  Scene Make() {
    Scene s;
    s.type = subject_.name;
    std::string active = Pick("Subject.active", 2) ? R"("active": false, )" : "";
    std::string enabled = Pick(subject_.name + ".enabled", 2) ? R"("enabled": false, )" : "";
    std::string fields = Fields(subject_, subject_.name);
    std::string clicks = Clicks();
    std::string children = R"({"name": "Other", "transform": {"position": [1, 0, 1]}}, {"name": "Clicker", "components": [{"type": "Button", "fields": {"onClick": )" +
                           clicks + "}}]}";
    // The object is named after its type, which is what makes the "Subject/<type>" path offered by
    // ComponentRefs resolve.
    for (auto& [t, f] : helpers_)
      children += R"(, {"name": )" + Quoted(t) + R"(, "components": [{"type": )" + Quoted(t) + R"(, "fields": )" + f + "}]}";
    std::string tree = R"({"name": "Subject", )" + active + R"("components": [{"type": )" + Quoted(subject_.name) + ", " +
                       enabled + R"("fields": )" + fields + R"(}], "children": [)" + children + "]}";
    s.text = R"({"objects": [)" + tree + "]}";
    // The template is the whole scene tree, so a subject that refers to harness/Subject names a
    // copy of itself with the same field values.
    s.files[Path("Subject.template.json")] = tree;
    s.files[Path("Plain.template.json")] = R"({"name": "Plain", "children": [{"name": "Child"}]})";
    // A helper is written as a template as well as a child object, since ComponentRefs offers both
    // forms and Note does not record which was chosen.
    for (auto& [t, f] : helpers_)
      s.files[Path(t + ".template.json")] =
          R"({"name": )" + Quoted(t) + R"(, "components": [{"type": )" + Quoted(t) + R"(, "fields": )" + f + "}]}";
    for (auto& [t, text] : assets_) s.files[Path(t + ".asset.json")] = text;
    return s;
  }

 private:
  static std::string Path(const std::string& file) { return Root() + "/" + kHarness + file; }

  // With one option or none the source is not asked, so no byte is spent, nothing is recorded and
  // n = 0 never reaches the modulus. The modulus keeps an answer beyond n in range. PickOf still
  // needs a list that is not empty.
  size_t Pick(const std::string& what, size_t n) { return n <= 1 ? 0 : choices_.Pick(what, n) % n; }
  std::string PickOf(const std::string& what, const std::vector<std::string>& options) {
    return options[Pick(what, options.size())];
  }

  // The object of `type`'s fields, each left unset or given a chosen value.
  std::string Fields(const TypeInfo& type, const std::string& prefix) {
    std::string out = "{";
    for (const FieldInfo& f : type.fields) {
      if (!f.address && !f.recordMember) continue;
      std::string what = prefix + "." + f.name;
      if (!Pick(what + "?", 2)) continue;  // unset: the constructor's value
      // A size above 1 means something already follows the opening brace, so a comma is due even
      // when earlier fields were left unset.
      out += (out.size() > 1 ? ", " : "") + Quoted(f.name) + ": " + Value(f, what, 0);
    }
    return out + "}";
  }

  // Returns JSON text for one value. Entry 0 of a table is what a plain walk gets, so it should
  // stay the mildest, and reordering a table changes what an existing override or fuzz input
  // means.
  std::string Value(const FieldInfo& f, const std::string& what, int depth) {
    static const std::vector<std::string> ints = {"1", "0", "2", "3", "-1", "9", "10", "64", "1000", "100000",
                                                  "2147483647", "-2147483648"};
    // The extremes sit just inside the float range, 1e-40 is too small for a normal float, and
    // -0.0 compares equal to 0 while keeping its sign.
    static const std::vector<std::string> floats = {"1", "0", "-1", "0.5", "60", "1e6", "1e30", "-1e30", "3.4e38",
                                                    "-3.4e38", "1e-40", "-0.0"};
    static const std::vector<std::string> strings = {R"("")", R"("a")", R"("Dance1")", R"("Idle")", R"("$")",
                                                     Quoted(std::string(300, 'x')), R"("\u0000\u001b[31m\n%s%n")",
                                                     R"("Subject")", R"("#id")"};
    static const std::vector<std::string> vectors2 = {"[0, 0]", "[1, 1]", "[-1, 0.5]", "[1e30, -1e30]", "[3.4e38, 3.4e38]"};
    static const std::vector<std::string> vectors3 = {"[0, 0, 0]", "[1, 1, 1]", "[-1, 0.5, 2]", "[1e30, -1e30, 1e30]",
                                                      "[3.4e38, -3.4e38, 3.4e38]", "[0, 1e-40, 0]"};
    // Rotations come as three numbers or four. The last has a length of about 1.4e-30, whose
    // square underflows to zero in float arithmetic, the hard case for normalising.
    static const std::vector<std::string> rotations = {"[0, 0, 0]", "[90, 0, 0]", "[0, 0, 0, 1]", "[1e30, 0, 0]",
                                                       "[0, 3.4e38, 0]", "[1e-30, 0, 0, 1e-30]"};
    static const std::vector<std::string> colours = {"[0, 0, 0, 0]", "[1, 1, 1, 1]", R"("#ff00ff")", "[0.5, 0.5, 0.5]"};
    switch (f.kind) {
      case FieldKind::Bool: return Pick(what, 2) ? "true" : "false";
      case FieldKind::Int: return PickOf(what, ints);
      case FieldKind::Float: return PickOf(what, floats);
      case FieldKind::Double: return PickOf(what, floats);
      case FieldKind::String: return PickOf(what, strings);
      case FieldKind::Vector2: return PickOf(what, vectors2);
      case FieldKind::Vector3: return PickOf(what, vectors3);
      case FieldKind::Quaternion: return PickOf(what, rotations);
      case FieldKind::Color: return PickOf(what, colours);
      case FieldKind::Enum: {
        if (f.enumNames.empty()) return "null";
        return Quoted(f.enumNames[Pick(what, f.enumNames.size())]);
      }
      // No Note here: the templates ObjectRefs can name are Plain and Subject, which need no
      // helper.
      case FieldKind::ObjectRef: return PickOf(what, ObjectRefs());
      case FieldKind::ComponentRef: return Note(PickOf(what, ComponentRefs(f.refType)));
      case FieldKind::AssetRef: return Note(PickOf(what, AssetRefs(f.refType)));
      case FieldKind::List: {
        // Directly nested lists pass depth + 1, so depths 0 to 4 may hold entries and a list at
        // depth 5 is written empty.
        if (!f.element || depth > 4) return "[]";
        // Choice 0 is one entry rather than none, so a plain walk also reaches the choices of the
        // element. A byte of 7 gives 7 % 6 = 1, the empty list.
        static const std::vector<size_t> lengths = {1, 0, 2, 3, 10, 100};
        // From the fourth entry on, the name stays "[3]": with ten entries, indices 3 to 9 ask
        // under one name. A Walk answers them alike, while Bytes spends fresh input on each.
        const size_t n = lengths[Pick(what + "#", lengths.size())];
        std::string out = "[";
        // Long lists repeat their first entries: the choices stay few.
        for (size_t i = 0; i < n; ++i)
          out += (i ? ", " : "") + Value(*f.element, what + "[" + std::to_string(std::min<size_t>(i, 3)) + "]", depth + 1);
        return out + "]";
      }
      case FieldKind::Record: {
        const TypeInfo* rec = ComponentRegistry::Global().Find(f.refType);
        if (!rec || depth > 4) return "{}";
        return Fields(*rec, what);
      }
      case FieldKind::Event: return Targets(f, what);
    }
    return "null";
  }

  // References, the likeliest to be right first.
  std::vector<std::string> OwnObject() const {
    // In donor mode the surrounding scene is a shipped one, so the object paths of Make do not
    // exist there and the donor's own path takes their place.
    return {R"({"object": )" + Quoted(donor_) + "}", "null", R"({"template": "harness/Plain"})"};
  }
  std::vector<std::string> ObjectRefs() {
    if (donor()) return OwnObject();
    static const std::vector<std::string> refs = {
        R"({"object": "Subject/Other"})", R"({"template": "harness/Plain"})", "null", R"({"object": "Subject"})",
        R"({"object": "Subject/Clicker"})", R"({"template": "harness/Subject"})"};
    return refs;
  }

  // When the wanted type is the subject's own, the Subject object already holds one and no helper
  // is offered. The later entries may name objects without that component; the find keeps
  // "Subject" from being listed twice.
  std::vector<std::string> ComponentRefs(const std::string& type) {
    if (donor()) return OwnObject();
    std::vector<std::string> refs;
    const TypeInfo* t = ComponentRegistry::Global().Find(type);
    if (type == subject_.name) {
      refs.push_back(R"({"object": "Subject"})");
    } else if (t && t->createComponent) {
      // A helper object (and template) with a component of that type, its fields chosen too.
      refs.push_back(R"({"object": "Subject/)" + type + R"("})");
      refs.push_back(R"({"template": "harness/)" + type + R"("})");
    }
    for (const char* r : {"null", R"({"object": "Subject"})", R"({"object": "Subject/Clicker"})",
                          R"({"template": "harness/Subject"})"})
      if (std::find(refs.begin(), refs.end(), r) == refs.end()) refs.push_back(r);
    return refs;
  }

  // The list ends with null, so PickOf has an entry even for a type with no shipped asset that the
  // registry does not know.
  std::vector<std::string> AssetRefs(const std::string& type) {
    std::vector<std::string> refs;
    if (type == "ObjectTemplate") return {R"({"template": "harness/Plain"})", "null", R"({"template": "harness/Subject"})"};
    if (auto it = ShippedAssets().find(type); it != ShippedAssets().end())
      for (size_t i = 0; i < it->second.size() && i < 3; ++i) refs.push_back(R"({"asset": )" + Quoted(it->second[i]) + "}");
    const TypeInfo* t = ComponentRegistry::Global().Find(type);
    if (t && t->isAsset) refs.push_back(R"({"asset": "harness/)" + type + R"("})");
    refs.push_back("null");
    return refs;
  }

  // Event targets: the subject's operations, each with or without a fixed argument.
  std::string Targets(const FieldInfo& f, const std::string& what) {
    // The cap keeps a subject without operations at "[]", so the pick below never indexes an empty
    // list. A choice of 2 with one operation gives one target.
    const size_t n = std::min<size_t>(Pick(what + "#", 3), subject_.operations.size());
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) {
      const OperationInfo& op = subject_.operations[Pick(what + "[" + std::to_string(i) + "]", subject_.operations.size())];
      std::string target = R"({"object": )" + Quoted(donor() ? donor_ : "Subject") + R"(, "component": )" +
                           Quoted(subject_.name) + R"(, "op": )" + Quoted(op.name);
      // An empty result means the operation takes no argument. An empty string argument is the two
      // quote characters, so it is still written.
      if (std::string arg = Arg(op.arg, what + "[" + std::to_string(i) + "].arg"); !arg.empty()) target += R"(, "arg": )" + arg;
      out += (i ? ", " : "") + target + "}";
    }
    return out + "]";
  }

  std::string Arg(OpArgKind kind, const std::string& what) {
    static const std::vector<std::string> ints = {"0", "1", "-1", "8", "9", "10", "2147483647", "-2147483648"};
    static const std::vector<std::string> floats = {"0", "1", "-1", "1e30", "-3.4e38", "0.5"};
    static const std::vector<std::string> strings = {R"("")", R"("Dance1")", R"("Idle")", Quoted(std::string(300, 'y'))};
    switch (kind) {
      case OpArgKind::None: return "";
      case OpArgKind::Bool: return Pick(what, 2) ? "true" : "false";
      case OpArgKind::Int: return PickOf(what, ints);
      case OpArgKind::Float: return PickOf(what, floats);
      case OpArgKind::String: return PickOf(what, strings);
    }
    return "";
  }

  // The clicker's button: every operation of the subject, each with a chosen argument.
  std::string Clicks() {
    // These names lack the trailing "?", so a Walk leaves an operation unbound unless an override
    // names it, for example "click.Open" set to 1.
    std::string out = "[";
    bool first = true;
    for (const OperationInfo& op : subject_.operations) {
      const std::string what = "click." + op.name;
      if (!Pick(what, 2)) continue;
      std::string target = R"({"object": "Subject", "component": )" + Quoted(subject_.name) + R"(, "op": )" + Quoted(op.name);
      std::string arg = Arg(op.arg, what + ".arg");
      if (!arg.empty()) target += R"(, "arg": )" + arg;
      out += (first ? "" : ", ") + target + "}";
      first = false;
    }
    return out + "]";
  }

  // A chosen reference that names a helper object, template or asset: it becomes part of the
  // scene (an asset with fields chosen in turn).
  std::string Note(std::string ref) {
    static const std::string prefix = "harness/";
    // The type name is the text between "harness/" and the next quote, so {"asset": "harness/Foo"}
    // yields "Foo".
    size_t at = ref.find(prefix);
    if (at == std::string::npos) return ref;
    std::string t = ref.substr(at + prefix.size(), ref.find('"', at) - at - prefix.size());
    const TypeInfo* info = ComponentRegistry::Global().Find(t);
    // Subject and Plain are files the scene builders write themselves, so they must not be taken
    // for helper types.
    if (!info || t == "Subject" || t == "Plain") return ref;
    if (info->createComponent && !helpers_.count(t)) {
      helpers_[t] = "{}";  // before its fields: a helper that names its own type is made once
      helpers_[t] = Fields(*info, "helper." + t);
    }
    if (info->isAsset && !assets_.count(t)) {
      assets_[t] = "";  // before its fields: an asset that names itself is made once
      std::string fields = Fields(*info, t);
      assets_[t] = R"({"type": )" + Quoted(t) + R"(, "fields": )" + fields + "}";
    }
    return ref;
  }

  const TypeInfo& subject_;
  Choices& choices_;
  std::string donor_;
  std::map<std::string, std::string> helpers_;  // type: fields
  // Holds the complete file text by type, unlike the helpers, which hold just the fields object.
  std::map<std::string, std::string> assets_;
};

// The pointer leads into the object's own storage, so look it up again after adding members.
ContentValue* Member(ContentValue& object, const std::string& key) {
  for (auto& m : object.mutableMembers())
    if (m.key == key) return &m.value;
  return nullptr;
}

// The first component of `type` below `objects` (depth first), and the path of its object.
ContentValue* FindComponent(ContentValue& objects, const std::string& type, const std::string& parent, std::string& path) {
  // An object's components are tested before its children. The path is written just on success, as
  // "#id" when the object has an id, else as names joined by "/", with "Object" for a nameless
  // one.
  if (!objects.IsList()) return nullptr;
  for (ContentValue& o : objects.mutableItems()) {
    if (!o.IsObject()) continue;
    const ContentValue* name = o.Find("name");
    const ContentValue* id = o.Find("id");
    std::string here = (parent.empty() ? "" : parent + "/") + (name && name->IsString() ? name->string() : "Object");
    if (ContentValue* comps = Member(o, "components"); comps && comps->IsList())
      for (ContentValue& c : comps->mutableItems())
        if (const ContentValue* t = c.Find("type"); t && t->IsString() && t->string() == type) {
          path = id && id->IsString() ? "#" + id->string() : here;
          return &c;
        }
    if (ContentValue* children = Member(o, "children"))
      if (ContentValue* found = FindComponent(*children, type, here, path)) return found;
  }
  return nullptr;
}

// The shipped scenes, read once.
const std::vector<std::pair<std::string, std::string>>& ShippedScenes() {
  static const auto scenes = [] {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(Root() + "/scenes", ec))
      if (auto text = ContentLoader::ReadFromDisk(e.path().string())) out.emplace_back(e.path().string(), *text);
    // Sorted by path, so the "first scene" holding a type is the same on each run.
    std::sort(out.begin(), out.end());
    return out;
  }();
  return scenes;
}

// Every raise a scene's listeners may receive, with values at the edges.
void RaiseChannels(Engine& engine, int round) {
  using namespace Game::Scripts::Events;
  using namespace Game::Scripts::Events::Listeners;
  // A channel is reached through its listeners, so one with two listeners is raised twice per
  // round; a listener with no channel is skipped.
  for (auto* l : engine.FindObjectsOfType<VoidEventListener>())
    if (auto* c = l->gameEvent.Get()) c->Raise();
  // The minimum is written as a subtraction because 2147483648 alone does not fit an int. Round 3,
  // at frame 38, sends 2147483647.
  static const int ints[] = {1, 0, -1, 2147483647, -2147483647 - 1};
  for (auto* l : engine.FindObjectsOfType<IntEventListener>())
    if (auto* c = l->gameEvent.Get()) c->Raise(ints[round % 5]);
  static const float floats[] = {1, 0.5f, -1, 1e30f, -3.4e38f};
  for (auto* l : engine.FindObjectsOfType<FloatEventListener>())
    if (auto* c = l->gameEvent.Get()) c->Raise(floats[round % 5]);
  for (auto* l : engine.FindObjectsOfType<ObjectEventListener>())
    if (auto* c = l->gameEvent.Get()) c->Raise(Ref<SceneObject>(&l->gameObject()));
}

// The scene being played, shown when a sanitizer stops the process on it.
const Scene* playing = nullptr;

// Runs as the sanitizer's death callback, hence unused in builds without it.
[[maybe_unused]] void ShowPlaying() {
  if (!playing) return;
  std::fprintf(stderr, "\n---- the scene of %s being played:\n%s\n", playing->type.c_str(), playing->text.c_str());
  for (auto& [path, text] : playing->files) std::fprintf(stderr, "---- %s:\n%s\n", path.c_str(), text.c_str());
}

// Without the sanitizer this stays 0, so the growth test in Play compares 0 with 1 GiB and cannot
// fire.
size_t Allocated() {
#ifdef TYPE_SCENES_ALLOCATED
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

}  // namespace

// The question is recorded before it is answered, so a caller can read asked() and override one
// name at a time. With setEvery, "T.speed?" gives 1 and "T.speed" gives 0; an override of 7 among
// 5 options gives 2.
size_t Walk::Pick(const std::string& what, size_t n) {
  asked_.emplace_back(what, n);
  auto it = overrides_.find(what);
  if (it != overrides_.end()) return it->second % n;
  return setEvery_ && !what.empty() && what.back() == '?' ? 1 : 0;
}

// One byte per question, names ignored, so options past the 256th are out of reach. A byte of 200
// among the 12 floats gives 200 % 12 = 8, which is 3.4e38.
size_t Bytes::Pick(const std::string&, size_t n) {
  if (at_ >= size_) return 0;
  return data_[at_++] % n;
}

std::string Root() {
  static const std::string root = [] {
    // The environment variable wins over the compiled-in path, and an empty one counts as unset.
    // It is read once, so setting it after the first call has no effect.
    const char* dir = std::getenv("TARMAC_SOURCE_DIR");
    std::string base = dir && *dir ? dir : TARMAC_SOURCE_DIR;
    return base + "/assets";
  }();
  return root;
}

std::vector<const TypeInfo*> ComponentTypes() {
  std::vector<const TypeInfo*> out;
  for (const std::string& name : ComponentRegistry::Global().TypeNames())
    if (const TypeInfo* t = ComponentRegistry::Global().Find(name); t && t->createComponent) out.push_back(t);
  return out;
}

Scene Build(const TypeInfo& type, Choices& choices) { return Builder(type, choices).Make(); }

std::optional<Scene> BuildInShippedScene(const TypeInfo& type, Choices& choices) {
  for (auto& [file, text] : ShippedScenes()) {
    ContentValue tree;
    std::vector<ContentProblem> problems;
    // A scene that does not parse is passed over, and the search goes on with the next file.
    if (!ParseContent(text, file, tree, problems) || !tree.IsObject()) continue;
    ContentValue* objects = Member(tree, "objects");
    std::string path;
    ContentValue* comp = objects ? FindComponent(*objects, type.name, "", path) : nullptr;
    if (!comp) continue;
    Builder b(type, choices);
    b.Donor(path);
    ContentValue* fields = Member(*comp, "fields");
    if (!fields) {
      comp->mutableMembers().push_back({"fields", ContentValue::Object()});
      // Fetched again from the list after the push, since the temporary that was pushed is not the
      // stored value.
      fields = &comp->mutableMembers().back().value;
    }
    for (auto& [name, json] : b.DonorFields()) {
      ContentValue value;
      // A chosen text that does not parse leaves the shipped value in place.
      if (!ParseContent(json, "value", value, problems)) continue;
      if (ContentValue* old = Member(*fields, name)) *old = std::move(value);
      else fields->mutableMembers().push_back({name, std::move(value)});
    }
    Scene s;
    s.type = type.name;
    s.text = WriteJson(tree);
    // Assets alone are copied from the builder: in donor mode component references name the
    // donor's object, null or Plain, so no helper comes about.
    for (auto& [t, asset] : b.assets()) s.files[Root() + "/" + kHarness + t + ".asset.json"] = asset;
    s.files[Root() + "/" + kHarness + "Plain.template.json"] = R"({"name": "Plain", "children": [{"name": "Child"}]})";
    return s;
  }
  return std::nullopt;
}

Played Play(const Scene& scene, int frames) {
  Played out;
  // The store is shared by the process, so a fresh backend keeps saves of an earlier scene out of
  // this one. It has to be in place before the engine loads.
  SaveStore::Shared().SetBackend(std::make_unique<MemorySaveBackend>());
  const std::string root = Root();
  // The lambda holds the scene by reference, so the scene must live until Play returns. Memory is
  // asked before the disk.
  auto reader = [&scene, root](const std::string& path) -> std::optional<std::string> {
    if (path == root + "/scenes/harness.scene.json") return scene.text;
    if (auto it = scene.files.find(path); it != scene.files.end()) return it->second;
    // 1 + 8 is the slash plus "harness/". A harness path the scene lacks is reported missing
    // instead of being looked up on disk.
    if (path.compare(0, root.size() + 1 + 8, root + "/" + kHarness) == 0) return std::nullopt;
    return ContentLoader::ReadFromDisk(path);
  };
  {
    // The inner block destroys the checking loader before the memory baseline is taken, so its
    // allocations do not count in it.
    ContentLoader check(root);
    check.SetFileReader(reader);
    ContentReport r = check.Validate(root + "/scenes/harness.scene.json");
    for (auto& p : r.problems) out.problems += p.ToString() + "\n";
    if (!r.ok()) return out;
  }
  out.validated = true;
  const size_t before = Allocated();
#ifdef TYPE_SCENES_ALLOCATED
  // The static makes the registration happen once per process, however many scenes are played.
  static const bool shown = (__sanitizer_set_death_callback(&ShowPlaying), true);
  (void)shown;
#endif
  // Clearing the pointer in a destructor covers the early returns and exceptions alike, so the
  // death callback cannot print a scene that is gone.
  struct Current {
    explicit Current(const Scene& s) { playing = &s; }
    ~Current() { playing = nullptr; }
  } current(scene);
  {
    Engine engine;
    auto loader = content::Install(engine, root);
    // The reader has to be set before LoadScene, because the "harness" scene comes from memory.
    loader->SetFileReader(reader);
    if (!engine.LoadScene("harness")) {
      out.failure = "validated, but did not load:";
      for (auto& p : loader->lastProblems()) out.failure += "\n  " + p.ToString();
      return out;
    }
    // The periods 7, 11, 13 and 17 share no factor, so the inputs meet in changing combinations.
    // Clicks come at frames 3, 10, 17; raises at 5, 16; a press at 0 is released at 2; keys
    // alternate, LeftControl at 0 and Space at 17. Each is given before the Tick of its frame.
    for (int frame = 0; frame < frames; ++frame) {
      Input& input = engine.input();
      if (frame % 7 == 3)
        for (Button* b : engine.FindObjectsOfType<Button>()) b->Click();
      if (frame % 11 == 5) RaiseChannels(engine, frame / 11);
      if (frame % 13 == 0) input.PushPointer(PointerPhase::Down, {540, 960});
      if (frame % 13 == 2) input.PushPointer(PointerPhase::Up, {540, 960});
      if (frame % 17 == 0) input.PushKey(frame % 34 ? Key::Space : Key::LeftControl);
      engine.Tick(1.0f / 60);
      // Measured after each frame against the baseline, so growth is reported with the frame that
      // crossed the bound; the shift by 20 prints it as 1024 MiB.
      if (Allocated() > before + kMemoryBound) {
        out.failure = "grew past " + std::to_string(kMemoryBound >> 20) + " MiB by frame " + std::to_string(frame);
        return out;
      }
    }
  }
  return out;
}

}  // namespace type_scenes
