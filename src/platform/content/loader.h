// The content loader: reads scenes, object templates and assets from JSON files under one
// assets folder (formats: docs/content.md), checks everything, and reports every problem at
// once, each with its file, object path and field. Installed as the engine's scene loader, it
// loads scene "airport" from <assets>/scenes/airport.scene.json. Assets and templates that a
// file names are loaded on first use and kept in its asset registry, shared by every scene.
// Loading is all or nothing: a file with problems leaves nothing behind (no object, no asset)
// and its scene does not start. One thread.
//
//   auto content = tarmac::content::Install(engine, "assets");
//   if (!engine.LoadScene("airport")) for (auto& p : content->lastProblems()) ...;
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset_registry.h"
#include "platform/content/problem.h"

namespace tarmac {

class Engine;
class Scene;

enum class ContentKind { Scene, Template, Asset };

// What one load or check found.
struct ContentReport {
  std::string file;                     // the main file, as named in problems
  ContentKind kind = ContentKind::Scene;
  std::vector<ContentProblem> problems;  // empty when the content is sound
  int objects = 0;                      // scene objects built from the main file
  int components = 0;
  int filesRead = 0;                    // the main file and every asset or template it pulled in
  std::string assetType;                // assets: the asset's type name
  bool ok() const { return problems.empty(); }
};

class ContentLoader {
 public:
  // Limits on what a file may hold; going past one is a problem (docs/content.md).
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;  // 16 MiB per file
  static constexpr int kMaxObjectDepth = 64;  // levels of children in an object tree
  static constexpr int kMaxValueDepth = 64;   // levels of lists and objects in a field's value
  static constexpr int kMaxFileDepth = 256;   // levels of lists and objects in a whole file

  // Reads a whole file, or nothing when it cannot be read. The native default reads from
  // disk; the browser build replaces it (bundled files or files served with the page).
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
  // A regular file of at most kMaxFileBytes, read with that bound; a folder, pipe or device is
  // refused without waiting on it. The default reader: files named by content must also lie
  // inside the assets folder once links are resolved (the loader checks that itself).
  static std::optional<std::string> ReadFromDisk(const std::string& path);

  explicit ContentLoader(std::string assetsRoot);
  ~ContentLoader();
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  const std::string& assetsRoot() const { return root_; }
  AssetRegistry& assets() { return assets_; }
  void SetFileReader(FileReader reader);  // null restores ReadFromDisk

  // Fills `into` with scene `name` from <assets>/scenes/<name>.scene.json. Creation steps of
  // the new components wait until every field is set (an Engine::CreationBatch). On problems
  // nothing of the file stays in `into`; each problem is logged as an error and returned.
  ContentReport LoadScene(std::string_view name, Scene& into);
  // The same for scene text that is not in a file (`file` names it in problems).
  ContentReport LoadSceneText(std::string_view text, std::string_view file, Scene& into);

  // The asset or template named `name` (its path under the assets folder without
  // ".asset.json" / ".template.json"), loading it and what it names on first use; null on
  // problems (logged, and added to `report` when given).
  Asset* LoadAsset(std::string_view name, ContentReport* report = nullptr);
  template <class T>
  T* LoadAsset(std::string_view name, ContentReport* report = nullptr) {
    return dynamic_cast<T*>(LoadAsset(name, report));
  }
  ObjectTemplate* LoadTemplate(std::string_view name, ContentReport* report = nullptr);

  // Checks a file of any kind (by its suffix: .scene.json, .template.json, .asset.json) as the
  // game would load it, and runs each component's editor-edit step after its fields are set.
  // Nothing it loads is kept, and nothing is logged. Scenes are built in a private engine.
  ContentReport Validate(const std::string& path);
  ContentReport ValidateText(std::string_view text, std::string_view file, ContentKind kind);

  // The problems of the last load (LoadScene, LoadAsset, ...; not Validate).
  const std::vector<ContentProblem>& lastProblems() const { return lastProblems_; }

  // The file a content name maps to: <assets>/scenes/<name>.scene.json for scenes,
  // <assets>/<name>.template.json and <assets>/<name>.asset.json for templates and assets.
  std::string PathOf(ContentKind kind, std::string_view name) const;
  // The kind a file name's suffix says, if any.
  static std::optional<ContentKind> KindOfFile(std::string_view path);
  // The content name of a file under the assets folder (path without root and suffix), or
  // empty when the file is not under it.
  std::string NameOfFile(std::string_view path) const;

  class Session;  // one load: internal

 private:
  friend class Session;
  ContentReport RunScene(std::string_view text, std::string file, std::string name, Scene& into, bool keep);
  ContentReport LoadByName(ContentKind kind, std::string_view name);
  void Finish(const ContentReport& report, bool log);
  struct FileText {
    std::optional<std::string> text;
    std::string why;       // when there is no text
    bool missing = false;  // there is no such file
  };
  // A file through the reader, within the size bound; `named` files (paths made from content
  // names) must lie inside the assets folder.
  FileText Read(const std::string& path, bool named) const;

  std::string root_;
  AssetRegistry assets_;
  FileReader reader_;
  bool diskReader_ = true;  // reader_ is ReadFromDisk: the loader reads with every check itself
  std::vector<ContentProblem> lastProblems_;
};

namespace content {
// Makes a loader for `assetsRoot` and installs it as the engine's scene loader. The engine
// keeps it alive as long as it stays installed; the returned handle may be kept as well.
std::shared_ptr<ContentLoader> Install(Engine& engine, std::string assetsRoot);
}  // namespace content

}  // namespace tarmac
