// Scenes for every registered component type, with the choices of tests/app/type_scenes.h read
// from the input: its first byte picks the type, the second whether the component sits in a
// small scene of its own or in the shipped scene that holds one, the rest choose each field's
// value. A scene that validates plays without a crash, an exception or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../tests/app/type_scenes.h"
#include "platform/core/log.h"

namespace {
constexpr int kFrames = 120;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarmac::Log::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto types = type_scenes::ComponentTypes();
  if (size < 2 || types.empty()) return 0;
  const tarmac::TypeInfo& type = *types[data[0] % types.size()];
  type_scenes::Bytes choices(data + 2, size - 2);
  std::optional<type_scenes::Scene> scene;
  if (data[1] & 1) scene = type_scenes::BuildInShippedScene(type, choices);
  else scene = type_scenes::Build(type, choices);
  if (!scene) return 0;
  type_scenes::Played played = type_scenes::Play(*scene, kFrames);
  if (!played.failure.empty()) {
    std::fprintf(stderr, "%s: %s\n%s\n", type.name.c_str(), played.failure.c_str(), scene->text.c_str());
    std::abort();
  }
  return 0;
}
