// Arbitrary bytes read as a scene file (and as a template and an asset file) never crash the
// content loader, and a scene that validates plays: loaded as `tarmac sim` loads it and played
// for some frames with clicks, channel raises and input, it never crashes, throws or grows
// without bound. Names in the input are looked up in the shipped assets folder with the
// shipped types (and the content suites' test types, whose fixtures are seeds too).
// tools/checks/20-fuzz.sh seeds it with the shipped scenes and templates and a dictionary of
// the registry's names, which this target writes when TARMAC_FUZZ_DICT names a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "../tests/app/type_scenes.h"
#include "../tests/platform/content/test_types.h"
#include "platform/content/loader.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"

namespace {

constexpr int kFrames = 60;

// libFuzzer's dictionary format: one quoted token a line.
void WriteDictionary(const char* path) {
  std::set<std::string> words = {"objects", "name", "id", "tag", "active", "transform", "position", "rotation", "scale",
                                 "components", "children", "type", "enabled", "fields", "object", "component",
                                 "template", "asset", "op", "arg"};
  auto& registry = tarmac::ComponentRegistry::Global();
  for (const std::string& type : registry.TypeNames()) {
    words.insert(type);
    const tarmac::TypeInfo* t = registry.Find(type);
    for (auto& f : t->fields) {
      words.insert(f.name);
      for (auto& e : f.enumNames) words.insert(e);
    }
    for (auto& op : t->operations) words.insert(op.name);
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) return;
  for (const std::string& w : words) std::fprintf(out, "\"\\\"%s\\\"\"\n", w.c_str());
  for (const char* token : {"null", "true", "false", "[]", "{}", "2147483647", "-1", "1e30", "3.4e38", "\\\\u0000"})
    std::fprintf(out, "\"%s\"\n", token);
  std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarmac::Log::SetConsoleEnabled(false);
  if (const char* dict = std::getenv("TARMAC_FUZZ_DICT")) {
    WriteDictionary(dict);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarmac;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  type_scenes::Scene scene;
  scene.type = "scene";
  scene.text = std::string(text);
  type_scenes::Played played = type_scenes::Play(scene, kFrames);
  if (!played.failure.empty()) {
    std::fprintf(stderr, "%s\n", played.failure.c_str());
    std::abort();
  }
  const std::string root = type_scenes::Root();
  ContentLoader loader(root);
  loader.ValidateText(text, root + "/templates/fuzz.template.json", ContentKind::Template);
  loader.ValidateText(text, root + "/fuzz.asset.json", ContentKind::Asset);
  return 0;
}
