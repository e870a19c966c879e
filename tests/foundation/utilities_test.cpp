/*
 * Tests the small helpers: vector component edits, random list operations, delayed actions and the
 * tagged logger. The list tests reseed the shared Random generator and replay it, so they can
 * check how many numbers were drawn and what each one did. The CallAfter tests step engine time by
 * hand, and the logger test expects different results in editor and device builds.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "foundation/utilities/call_after.h"
#include "foundation/utilities/extensions/list/list_extensions.h"
#include "foundation/utilities/extensions/vector/vector_extensions.h"
#include "foundation/utilities/tlogger.h"
#include "test_support.h"

using namespace tarmac;
using namespace Game::Scripts::Utilities;
using Game::Scripts::Utilities::Extensions::List::ListExtensions;
using Game::Scripts::Utilities::Extensions::Vector::VectorExtensions;
using tarmac::testing::EngineTest;

namespace {

TEST(VectorExtensionsTest, ReplaceAndShiftOneComponent) {
  EXPECT_EQ(VectorExtensions::DoneY(Vector3{1, 2, 3}, 9), (Vector3{1, 9, 3}));
  EXPECT_EQ(VectorExtensions::AddZ(Vector3{1, 2, 3}, 0.5f), (Vector3{1, 2, 3.5f}));
  EXPECT_EQ(VectorExtensions::XY(Vector3{1, 2, 3}), (Vector2{1, 2}));
  EXPECT_EQ(VectorExtensions::DoneX(Vector2{1, 2}, 7), (Vector2{7, 2}));
  EXPECT_EQ(VectorExtensions::AddX(Vector3{1, 2, 3}, -1), (Vector3{0, 2, 3}));
}

// Counts the draws a call takes by comparing with a replay of the generator.
int DrawsTaken(std::uint64_t seed, const std::function<void()>& fn) {
  Random::InitState(seed);
  fn();
  std::uint32_t next = Random::NextU32();
  Random::InitState(seed);
  // The first output after fn is looked up in a fresh replay, and its index is the number of
  // draws: after four draws it is the fifth output, found at n = 4. The result is -1 if 100
  // outputs hold no match.
  for (int n = 0; n < 100; ++n) {
    if (Random::NextU32() == next) return n;
  }
  return -1;
}

TEST(ListExtensionsTest, ShuffleDrawsNMinusOneTimesAndNoneForShortLists) {
  std::vector<int> empty, one{1}, five{1, 2, 3, 4, 5};
  EXPECT_EQ(DrawsTaken(3, [&] { ListExtensions::Shuffle(empty); }), 0);
  EXPECT_EQ(DrawsTaken(3, [&] { ListExtensions::Shuffle(one); }), 0);
  EXPECT_EQ(one, std::vector<int>{1});
  EXPECT_EQ(DrawsTaken(3, [&] { ListExtensions::Shuffle(five); }), 4);
  // Sorting undoes the shuffle, so equality shows that no element was lost or doubled.
  std::sort(five.begin(), five.end());
  EXPECT_EQ(five, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ListExtensionsTest, ShuffleOfTwoFollowsTheSingleDraw) {
  for (std::uint64_t seed = 1; seed < 20; ++seed) {
    Random::InitState(seed);
    // Repeats the one draw the shuffle will make. 0 keeps the order and 1 swaps, which also fixes
    // the direction of the walk: one that starts at the back would swap on 0.
    int j = Random::Range(0, 2);
    Random::InitState(seed);
    std::vector<char> ab{'a', 'b'};
    ListExtensions::Shuffle(ab);
    EXPECT_EQ(ab, j == 0 ? (std::vector<char>{'a', 'b'}) : (std::vector<char>{'b', 'a'}));
  }
}

TEST(ListExtensionsTest, RemoveRandomKeepsTheOthersInOrderAndRangeErrorsAreThrown) {
  std::vector<int> three{10, 20, 30};
  int got = ListExtensions::RemoveRandomElement(three);
  std::vector<int> expect{10, 20, 30};
  // The values are distinct, so find hits exactly the removed one. Filling the gap with the last
  // element would fail when 10 is drawn, giving 30, 20 instead of 20, 30.
  expect.erase(std::find(expect.begin(), expect.end(), got));
  EXPECT_EQ(three, expect);

  std::vector<int> empty;
  try {
    ListExtensions::RemoveRandomElement(empty);
    FAIL() << "expected a range error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Empty list");
  }
  EXPECT_THROW(ListExtensions::Rand(empty), std::out_of_range);
  std::vector<int> two{1, 2};
  EXPECT_THROW(ListExtensions::Rand(two, 5000), std::out_of_range) << "count past the list";
  // A count of 1 limits the choice to the first element. The repeats matter because a draw over
  // both elements could give 1 by luck.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ListExtensions::Rand(two, 1), 1);
}

class CallAfterTest : public EngineTest {
 protected:
  struct Host : Component {
    TARMAC_COMPONENT(Host)
  };
  Host& host = scene.CreateObject("host").AddComponent<Host>();
};

TEST_F(CallAfterTest, RunsLaterNeverInsideRunAndEachCallKeepsItsOwnAction) {
  int a = 0, b = 0;
  CallAfter::Run(host, 0, [&] { ++a; });
  CallAfter::Run(host, 0.5f, [&] { ++b; });
  EXPECT_EQ(a, 0);
  // Time goes to 0.1, then 0.4, then 0.6, so the 0.5 second action is tested on both sides of its
  // due time and never right at it, where rounding could decide.
  Run(1, 0.1f);
  EXPECT_EQ(a, 1);
  Run(3, 0.1f);
  EXPECT_EQ(b, 0);
  Run(2, 0.1f);
  EXPECT_EQ(b, 1);
}

TEST_F(CallAfterTest, DeactivatingTheComponentsObjectCancelsTheAction) {
  int a = 0;
  CallAfter::Run(host, 0.2f, [&] { ++a; });
  host.gameObject().SetActive(false);
  // Activating the object again does not bring the action back, though the five steps go well past
  // its 0.2 seconds.
  host.gameObject().SetActive(true);
  Run(5, 0.1f);
  EXPECT_EQ(a, 0);
}

// TLogger is one type in every build: the qualified name compiles in editor and device builds.
static_assert(std::is_class_v<::Game::Scripts::Utilities::TLogger>);

TEST(TLoggerTest, EditorBuildsTagTheMessageAndDeviceBuildsSkipTheCall) {
  LogCapture log;
  int built = 0;
  auto message = [&] {
    ++built;
    return std::string("hello");
  };
  ::Game::Scripts::Utilities::TLogger::Log(message);
  ::Game::Scripts::Utilities::TLogger::LogWarning(std::string("plain"));
  TLogger::LogError(message);
  ::Game::Scripts::Utilities::TLogger::LogException(std::runtime_error("boom"));
#if TARMAC_EDITOR
  // Only Log and LogError receive the callable, so it runs twice for four lines. LogWarning is
  // given a finished string and LogException an exception, whose text is logged without the tag.
  EXPECT_EQ(built, 2);
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[0].text, "<color=orange><b>[TARVIK]</b></color> hello");
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.Lines()[1].text, "<color=orange><b>[TARVIK]</b></color> plain");
  EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.Lines()[2].text, "<color=red><b>[TARVIK]</b></color> hello");
  EXPECT_EQ(log.Lines()[2].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[3].text, "boom");
  EXPECT_EQ(log.Lines()[3].level, LogLevel::Exception);
#else
  // Only the callable form saves this work; a string passed directly is still built by the caller.
  EXPECT_EQ(built, 0) << "device builds never build a message";
  EXPECT_TRUE(log.Lines().empty());
#endif
}

}  // namespace
