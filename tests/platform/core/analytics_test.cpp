// The analytics service: recorded calls and the tracking-permission answers to its listeners.
#include "platform/core/analytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

using namespace tarmac;
using Journal = std::vector<std::string>;

namespace {

// Writes "<name>:<answer>" for every answer it hears.
struct Hearer : Object, TrackingPermissionListener {
  // Not owned, and dereferenced by Note without a null check, so it has to be set before the first
  // answer arrives; Make does this.
  Journal* journal = nullptr;
  std::function<void()> onHear;  // runs after each note
  // The entry is written before onHear runs, so whatever the hook does to the listener list cannot
  // change this note or its place in the journal.
  void Note(const char* answer) {
    journal->push_back(name() + ":" + answer);
    if (onHear) onHear();
  }
  void OnTrackingNotDetermined() override { Note("not determined"); }
  void OnTrackingRestricted() override { Note("restricted"); }
  void OnTrackingDenied() override { Note("denied"); }
  void OnTrackingAuthorized() override { Note("authorized"); }
};

class AnalyticsTest : public ::testing::Test {
 protected:
  // The service is reached through static calls and remembers its listeners between them. It is
  // reset on both sides of each test, because leftovers would upset the exact counts and journals
  // expected below.
  AnalyticsTest() { Analytics::ResetForTests(); }
  ~AnalyticsTest() override { Analytics::ResetForTests(); }
  std::unique_ptr<Hearer> Make(const std::string& name) {
    auto h = std::make_unique<Hearer>();
    h->SetName(name);
    h->journal = &journal;
    return h;
  }
  Journal journal;
};

TEST_F(AnalyticsTest, EachAnswerReachesItsOwnCallbackOfEveryListenerInOrder) {
  auto a = Make("a"), b = Make("b");
  Analytics::AddTrackingListener(*a, *a);
  Analytics::AddTrackingListener(*b, *b);
  Analytics::AddTrackingListener(*a, *a);  // once is enough
  for (TrackingAnswer answer : {TrackingAnswer::NotDetermined, TrackingAnswer::Restricted, TrackingAnswer::Denied,
                                TrackingAnswer::Authorized})
    Analytics::AnswerTrackingPermission(answer);
  // Two listeners times four answers make eight entries; a second registration of a would have
  // made twelve.
  EXPECT_EQ(journal, (Journal{"a:not determined", "b:not determined", "a:restricted", "b:restricted", "a:denied",
                              "b:denied", "a:authorized", "b:authorized"}));
  EXPECT_TRUE(Analytics::Recorded().empty()) << "answers are not calls of the game";
}

TEST_F(AnalyticsTest, RemovedAndDestroyedListenersHearNothing) {
  auto a = Make("a"), b = Make("b"), c = Make("c");
  Analytics::AddTrackingListener(*a, *a);
  Analytics::AddTrackingListener(*b, *b);
  Analytics::AddTrackingListener(*c, *c);
  Analytics::RemoveTrackingListener(*a);
  b.reset();  // destroyed without unregistering
  // Three were added, a was removed by call and b by its destruction, which leaves c.
  EXPECT_EQ(Analytics::TrackingListenerCount(), 1);
  Analytics::AnswerTrackingPermission(TrackingAnswer::Denied);
  EXPECT_EQ(journal, (Journal{"c:denied"}));
  Analytics::RemoveTrackingListener(*a);  // not registered: ignored
}

TEST_F(AnalyticsTest, AListenerMayRemoveOthersOrAddNewOnesWhileCalled) {
  auto a = Make("a"), b = Make("b"), late = Make("late");
  // The hook first runs during a's turn in the first answer: b loses its turn although it was
  // registered, and late has to wait for the next answer. It runs again in the second, where b is
  // already gone and late already added, so late still hears that answer just once.
  a->onHear = [&] {
    Analytics::RemoveTrackingListener(*b);
    Analytics::AddTrackingListener(*late, *late);
  };
  Analytics::AddTrackingListener(*a, *a);
  Analytics::AddTrackingListener(*b, *b);
  Analytics::AnswerTrackingPermission(TrackingAnswer::Authorized);
  Analytics::AnswerTrackingPermission(TrackingAnswer::Restricted);
  EXPECT_EQ(journal, (Journal{"a:authorized", "a:restricted", "late:restricted"}));
}

}  // namespace
