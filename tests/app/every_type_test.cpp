// What validates runs: for every registered component type, scenes built from the registry's
// own field descriptions (every field at its plainest, then each field and list length, each
// reference and bound operation in turn at its valid, boundary and hostile values, then seeded
// random mixes) are checked as `tarmac validate` checks them, and each one that validates is
// loaded and played for a few hundred frames without a crash, an uncaught exception or
// unbounded memory (under the sanitizers, which stop the process on any fault).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "type_scenes.h"

namespace {

using namespace type_scenes;

constexpr int kFrames = 240;
constexpr int kRandomScenes = 12;
constexpr size_t kShippedScenes = 60;  // per type, of those played inside a shipped scene

struct Tally {
  int scenes = 0;
  int validated = 0;
};

void Check(const Scene& scene, Tally& tally) {
  Played p = Play(scene, kFrames);
  tally.scenes++;
  if (p.validated) tally.validated++;
  EXPECT_EQ(p.failure, "") << scene.type << ":\n" << scene.text;
}

TEST(EveryType, EveryScenePlaysThatValidates) {
  const bool report = std::getenv("TYPE_SCENES_REPORT") != nullptr;
  int types = 0, validatedTypes = 0;
  for (const tarmac::TypeInfo* type : ComponentTypes()) {
    Tally tally;
    Walk plainest({}, /*setEvery=*/true);
    Check(Build(*type, plainest), tally);
    Walk unset({}, /*setEvery=*/false);
    Check(Build(*type, unset), tally);
    for (const auto& [what, n] : plainest.asked())
      for (size_t v = what.back() == '?' ? 0 : 1; v < n; ++v) {
        if (what.back() == '?' && v == 1) continue;  // set: that is the plainest scene
        Walk one({{what, v}});
        Check(Build(*type, one), tally);
      }
    std::mt19937 random(1234u + static_cast<unsigned>(types));
    for (int i = 0; i < kRandomScenes; ++i) {
      std::vector<std::uint8_t> bytes(256);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      Bytes choices(bytes.data(), bytes.size());
      Check(Build(*type, choices), tally);
    }
    // Types whose rules ask for more than a small scene can give: one of their components in
    // a shipped scene, each field in turn at each value.
    if (!tally.validated) {
      Walk keep({}, /*setEvery=*/false);
      if (auto donor = BuildInShippedScene(*type, keep)) {
        Check(*donor, tally);
        std::vector<std::map<std::string, size_t>> changes;
        for (const auto& [what, n] : keep.asked()) {
          Walk set({{what, 1}}, false);
          if (!BuildInShippedScene(*type, set)) continue;
          for (const auto& [value, m] : set.asked())
            if (value != what)
              for (size_t v = 0; v < m; ++v) changes.push_back({{what, 1}, {value, v}});
        }
        // A shipped scene is large to play: an even sample of the changes.
        const size_t step = changes.size() / kShippedScenes + 1;
        for (size_t i = 0; i < changes.size(); i += step) {
          Walk one(changes[i], false);
          if (auto s = BuildInShippedScene(*type, one)) Check(*s, tally);
        }
      }
    }
    types++;
    if (tally.validated) validatedTypes++;
    if (report) std::printf("%-28s %5d scenes, %5d validated\n", type->name.c_str(), tally.scenes, tally.validated);
  }
  EXPECT_GT(types, 60) << "the registry of the shipped build";
  if (report) std::printf("%d types, %d with a scene that validated\n", types, validatedTypes);
}

}  // namespace
