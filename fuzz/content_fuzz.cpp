// Arbitrary bytes read as a scene file (and as a template and an asset file) must never crash
// the content loader, nor the game steps that follow a successful load. Names in the input are
// looked up among the content test fixtures, whose types this target registers.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "../tests/platform/content/test_types.h"
#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"

namespace {

std::string FixtureRoot() {
  std::string here = __FILE__;
  size_t slash = here.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : here.substr(0, slash);
  return dir + "/../tests/fixtures/content/assets";
}

std::optional<std::string> CachedRead(const std::string& path) {
  static std::map<std::string, std::string> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto text = tarmac::ContentLoader::ReadFromDisk(path);
  if (text) cache[path] = *text;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarmac::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarmac;
  using namespace content_test;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::string root = FixtureRoot();

  Engine engine;
  ContentLoader loader(root);
  loader.SetFileReader(&CachedRead);
  Scene& scene = engine.CreateScene("fuzz");
  ContentReport report = loader.LoadSceneText(text, root + "/scenes/fuzz.scene.json", scene);
  if (report.ok()) {
    // What game code does with loaded content: run frames, raise events, instantiate templates.
    engine.Tick(1.0f / 60);
    for (ContentProbe* p : engine.FindObjectsOfType<ContentProbe>()) {
      p->onPing.Invoke();
      p->onValue.Invoke(1.5f);
      if (SceneObject* t = p->prefab.Get()) engine.Instantiate(*t);
      for (auto& item : p->items)
        if (SceneObject* t = item.objectToPool.Get()) engine.Instantiate(*t);
    }
    engine.Tick(1.0f / 60);
  }
  loader.ValidateText(text, root + "/templates/fuzz.template.json", ContentKind::Template);
  loader.ValidateText(text, root + "/fuzz.asset.json", ContentKind::Asset);
  return 0;
}
