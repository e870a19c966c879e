// The shipped build knows every type its content names: linked as the tool and the web core
// are (every layer), each shipped scene, template and asset file checks out, so no
// registration made next to a class was left out of the link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/content/loader.h"
#include "platform/core/component_registry.h"
#include "test_support.h"

using namespace tarmac;

namespace {

TEST(ShippedRegistry, EveryShippedContentFileChecksOut) {
  const std::string root = TARMAC_SOURCE_DIR "/assets";
  ContentLoader loader(root);
  int files = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !ContentLoader::KindOfFile(entry.path().string())) continue;
    ContentReport r = loader.Validate(entry.path().string());
    std::string all;
    for (auto& p : r.problems) all += p.ToString() + "\n";
    EXPECT_TRUE(r.ok()) << entry.path() << ":\n" << all;
    files++;
  }
  EXPECT_GT(files, 0) << "no content under " << root;
}

TEST(ShippedRegistry, KnowsATypeOfEveryLayer) {
  // One type from each layer whose objects must reach the link.
  for (const char* type : {"Camera", "VoidEvent", "ObjectPooler", "PersistManager", "PlaneSpawners", "GateManager",
                           "Adder", "GameSettings", "Door", "CoinCollectible", "MakeBall", "Blade", "DemoRaiseCounter"})
    EXPECT_NE(ComponentRegistry::Global().Find(type), nullptr) << type;
}

}  // namespace
