#include <gtest/gtest.h>

#include "foundation/singleton.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Utilities::Singleton;
using tarmac::testing::EngineTest;

namespace {

class Alpha : public Singleton<Alpha> {
  TARMAC_COMPONENT(Alpha)
  int tag = 0;
};
class Beta : public Singleton<Beta> {
  TARMAC_COMPONENT(Beta)
};

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, TheFirstCreatedIsKeptAndADuplicateLosesItsWholeObjectAtOnce) {
  Scene* loaded = nullptr;
  engine.SetSceneLoader([&](Engine&, std::string_view, Scene& s) {
    auto& a = s.CreateObject("first");
    a.AddComponent<Alpha>().tag = 1;
    auto& b = s.CreateObject("second");
    b.AddComponent<Alpha>().tag = 2;
    b.CreateChild("child");
    return true;
  });
  loaded = engine.LoadScene("two");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Alpha::Instance().tag, 1);
  EXPECT_EQ(loaded->Find("second"), nullptr) << "the duplicate's object is gone";
  EXPECT_EQ(loaded->Find("child"), nullptr);
}

TEST_F(SingletonTest, ReadingInstanceWithNoneCreatesANamedObjectThatSurvivesALoad) {
  Alpha& a = Alpha::Instance();
  EXPECT_EQ(a.gameObject().name(), "Alpha");
  Ref<Alpha> ref(&a);
  engine.SetSceneLoader([](Engine&, std::string_view, Scene&) { return true; });
  engine.LoadScene("next");
  EXPECT_TRUE(ref);
  EXPECT_EQ(&Alpha::Instance(), ref.Get());
}

TEST_F(SingletonTest, NotKeptAcrossLoadsItGoesWithItsSceneAndIsFoundOrCreatedAgain) {
  engine.SetSceneLoader([](Engine&, std::string_view name, Scene& s) {
    auto& a = s.CreateObject("manager");
    auto& c = a.AddComponent<Alpha>();
    c.dontDestroy = false;
    c.tag = name == "one" ? 1 : 2;
    return true;
  });
  engine.LoadScene("one");
  EXPECT_EQ(Alpha::Instance().tag, 1);
  engine.LoadScene("two");
  EXPECT_EQ(Alpha::Instance().tag, 2) << "the new scene's own manager";
}

TEST_F(SingletonTest, InactiveComponentsAreNotFoundAndEachTypeHasItsOwnSlot) {
  auto& hidden = scene.CreateObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Alpha>().tag = 7;  // inactive: not created, never recorded
  Alpha& a = Alpha::Instance();
  EXPECT_NE(&a.gameObject(), &hidden);
  EXPECT_EQ(a.tag, 0);
  Beta& b = Beta::Instance();
  EXPECT_EQ(b.gameObject().name(), "Beta");
  EXPECT_EQ(&Alpha::Instance(), &a);
}

TEST_F(SingletonTest, AComponentRecordedEarlyByASearchKeepsLiving) {
  Ref<Alpha> early;
  {
    Engine::CreationBatch batch(engine);
    auto& o = scene.CreateObject("early");
    Alpha& c = o.AddComponent<Alpha>();  // creation waits for the batch
    c.tag = 5;
    // Not created yet: a search during the batch finds it (it is on an active object) and
    // records it before its own creation step runs.
    EXPECT_EQ(&Alpha::Instance(), &c);
    early = Ref<Alpha>(&c);
  }
  // The batch closed and the creation step found itself recorded: it is no duplicate.
  ASSERT_TRUE(early) << "the early-recorded component destroyed its own object";
  EXPECT_TRUE(early->gameObject().activeInHierarchy());
  EXPECT_EQ(&Alpha::Instance(), early.Get());
  EXPECT_EQ(Alpha::Instance().tag, 5);
  // It went on as a recorded manager does: kept across loads.
  engine.SetSceneLoader([](Engine&, std::string_view, Scene&) { return true; });
  engine.LoadScene("next");
  EXPECT_TRUE(early);
}

}  // namespace
