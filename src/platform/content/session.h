// One load of the content loader: the files it read (documents), what was built from them, and
// the problems found. The session's work is split by job: value.cpp parses text and sets fields
// from values; build.cpp builds objects, templates, assets and components; resolve.cpp resolves
// references and event targets and runs the content rules; loader.cpp reads the files a load
// names and keeps or removes what it built. Internal to the content loader; one thread.
//
//   ContentLoader::Session s(loader, /*keep=*/true, /*editorEdit=*/false);
//   s.Main(ContentKind::Scene, file, name, text, &scene); s.Check(); ...; s.Conclude();
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/loader.h"
#include "platform/content/value.h"
#include "platform/core/component_registry.h"

namespace tarmac {

constexpr int kMaxAcquireDepth = 64;  // files pulling in files
constexpr std::string_view kSceneSuffix = ".scene.json";
constexpr std::string_view kTemplateSuffix = ".template.json";
constexpr std::string_view kAssetSuffix = ".asset.json";

bool EndsWith(std::string_view s, std::string_view suffix);
std::string JoinPath(const std::string& root, std::string_view rel);
// Content names become file paths: they must stay inside the assets folder.
bool IsSafeName(std::string_view name, std::string& why);
std::string BaseName(std::string_view name);

// One file being loaded.
struct ContentDoc {
  ContentKind kind = ContentKind::Scene;
  std::string file;  // as named in problems
  std::string name;  // content name (assets, templates) or scene name
  ContentValue data;

  std::vector<SceneObject*> tops;                        // scene roots, or the template root
  std::map<std::string, SceneObject*, std::less<>> ids;  // "id" values
  // Names of the children of an object (null: the top of the file), for levels too large to scan.
  struct NameCount {
    SceneObject* first = nullptr;
    int count = 0;
  };
  std::map<const SceneObject*, std::unordered_map<std::string_view, NameCount>> names;
  int objectCount = 0;
  struct Comp {
    Component* component;
    Ref<Component> alive;  // the same component, checked once game code has run
    const TypeInfo* type;
    const ContentValue* fields;  // null when the component sets no field
    std::string objectPath;
  };
  std::vector<Comp> comps;

  // Assets and templates: owned here until the load succeeds.
  std::unique_ptr<Asset> owned;
  Asset* asset = nullptr;
  const TypeInfo* assetType = nullptr;
  const ContentValue* assetFields = nullptr;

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
  ContentDoc* Main(ContentKind kind, std::string file, std::string name, std::string_view text, Scene* scene);
  // Asset or template `name`: from the registry, from this load, or read now.
  Asset* Acquire(ContentKind kind, std::string_view name, std::string& why);
  // Editor-edit steps (when validating), then every registered rule.
  void Check();
  // Keeps what was loaded (no problems and a keeping load), or removes all of it.
  void Conclude();

 private:
  static std::string Key(ContentKind kind, std::string_view name);
  ContentDoc& NewDoc(ContentKind kind, std::string file, std::string name);
  void Report(const ContentDoc& d, std::string object, std::string field, std::string message);
  bool Parse(ContentDoc& d, std::string_view text);

  // build.cpp: building objects
  void Build(ContentDoc& d);
  void BuildScene(ContentDoc& d);
  void BuildTemplate(ContentDoc& d);
  void BuildAsset(ContentDoc& d);
  void BuildList(ContentDoc& d, const ContentValue& list, SceneObject* parent, const std::string& parentPath,
                 const std::string& key, int depth);
  void BuildObject(ContentDoc& d, const ContentValue& j, SceneObject* parent, std::unique_ptr<SceneObject>* inertRoot,
                   const std::string& path, int depth);
  void ReadTransform(ContentDoc& d, const ContentValue& t, SceneObject& obj, const std::string& path);
  void BuildComponent(ContentDoc& d, const ContentValue& j, SceneObject& obj, const std::string& path, size_t index);

  // value.cpp: field values
  void SetDocumentFields(ContentDoc& d);
  void SetFields(ContentDoc& d, const TypeInfo& type, Object& owner, const ContentValue& fields,
                 const std::string& path, const std::string& prefix);
  void SetValue(ContentDoc& d, const FieldInfo& f, void* addr, const ContentValue& v, const std::string& path,
                const std::string& field);

  // resolve.cpp: references
  SceneObject* FindObject(ContentDoc& d, std::string_view ref, std::string& why);
  ContentDoc::NameCount Named(ContentDoc& d, const SceneObject* parent, std::string_view name);
  void SetRef(ContentDoc& d, const FieldInfo& f, void* addr, const ContentValue& v, const std::string& path,
              const std::string& field);
  void BindEvent(ContentDoc& d, const FieldInfo& f, void* addr, const ContentValue& v, const std::string& path,
                 const std::string& field);

  ContentLoader& loader_;
  bool keep_;
  bool editorEdit_;
  int depth_ = 0;
  std::map<std::string, ContentDoc*> byKey_;  // null: could not be read
};

}  // namespace tarmac
