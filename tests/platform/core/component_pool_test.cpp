#include "platform/core/component_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

// Of a size no other component in these tests has, so that no block given back by an earlier
// test comes first.
struct Pip : Component {
  TARMAC_COMPONENT(Pip)
  float value = 0;
  char unusual[600] = {};
};

// Another size of its own, made by the thousand.
struct Crowd : Component {
  TARMAC_COMPONENT(Crowd)
  std::uint32_t mark = 0;
  char unusual[700] = {};
};

struct Slab : Component {
  TARMAC_COMPONENT(Slab)
  char bytes[4000] = {};
};

struct alignas(64) Wide : Component {
  TARMAC_COMPONENT(Wide)
  float lanes[16] = {};
};

std::uintptr_t At(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class ComponentPoolTest : public EngineTest {};

TEST_F(ComponentPoolTest, ComponentsMadeTogetherLieTogetherAndTheirBlocksAreReused) {
  if (!ComponentPool::Pooled()) GTEST_SKIP() << "sanitizer build: components take the global heap";
  std::vector<Pip*> pips;
  for (int i = 0; i < 64; ++i) pips.push_back(&scene.CreateObject("pip").AddComponent<Pip>());
  // Past the first few (the chunk may be shared with earlier ones), one after another.
  int neighbours = 0;
  for (std::size_t i = 1; i < pips.size(); ++i)
    if (At(pips[i]) - At(pips[i - 1]) == ((sizeof(Pip) + 15) / 16) * 16) ++neighbours;
  EXPECT_GE(neighbours, 60);

  const std::size_t inUse = ComponentPool::BlocksInUse();
  Pip* gone = pips[10];
  engine.DestroyNow(gone->gameObject());
  Run(1);  // its memory goes when the frame ends
  EXPECT_EQ(ComponentPool::BlocksInUse(), inUse - 1);
  Pip& next = scene.CreateObject("next").AddComponent<Pip>();
  EXPECT_EQ(At(&next), At(gone));  // the freed block first
  EXPECT_EQ(ComponentPool::BlocksInUse(), inUse);
}

TEST_F(ComponentPoolTest, AKindMadeByTheThousandKeepsEveryBlockItsOwn) {
  // Enough for the class to outgrow its first small chunks and move on to large ones.
  if (!ComponentPool::Pooled()) GTEST_SKIP() << "sanitizer build: components take the global heap";
  const std::size_t before = ComponentPool::BlocksInUse();
  std::vector<Crowd*> crowd;
  for (std::uint32_t i = 0; i < 6000; ++i) {
    Crowd& c = scene.CreateObject("c").AddComponent<Crowd>();
    c.mark = i;
    c.unusual[699] = static_cast<char>(i);
    crowd.push_back(&c);
  }
  EXPECT_EQ(ComponentPool::BlocksInUse(), before + crowd.size());
  std::vector<std::uintptr_t> at;
  for (std::uint32_t i = 0; i < crowd.size(); ++i) {
    EXPECT_EQ(crowd[i]->mark, i);
    EXPECT_EQ(crowd[i]->unusual[699], static_cast<char>(i));
    EXPECT_EQ(At(crowd[i]) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);  // as the global operator new gives
    at.push_back(At(crowd[i]));
  }
  std::sort(at.begin(), at.end());
  for (std::size_t i = 1; i < at.size(); ++i) ASSERT_GE(at[i] - at[i - 1], sizeof(Crowd));
  // Every block comes back, and the next ones reuse them.
  for (Crowd* c : crowd) engine.Destroy(c->gameObject());
  Run(1);
  EXPECT_EQ(ComponentPool::BlocksInUse(), before);
  Crowd& again = scene.CreateObject("again").AddComponent<Crowd>();
  EXPECT_TRUE(std::binary_search(at.begin(), at.end(), At(&again)));
}

TEST_F(ComponentPoolTest, LargeAndOverAlignedComponentsWork) {
  SceneObject& o = scene.CreateObject("o");
  Slab& slab = o.AddComponent<Slab>();
  Wide& wide = o.AddComponent<Wide>();
  slab.bytes[3999] = 7;
  wide.lanes[15] = 2;
  EXPECT_EQ(At(&wide) % 64, 0u);
  EXPECT_EQ(slab.bytes[3999], 7);
  engine.DestroyNow(o);
  Run(1);
}

}  // namespace
