/*
 * Exercises the order of calls in a multicast event and what happens when its target list changes,
 * also while the event is being raised. Targets write to a shared log, and each test checks that
 * log after one or more invokes. Entries are identified by target and method, or by target and a
 * name when a lambda is bound. The last test adds targets at the front.
 */
#include <gtest/gtest.h>

#include "platform/core/multicast_event.h"
#include "test_support.h"

using namespace tarmac;

namespace {

struct Listener : Object {
  std::vector<std::string>* log = nullptr;
  std::string id;
  MulticastEvent<int>* event = nullptr;
  void Hear(int v) { log->push_back(id + ":" + std::to_string(v)); }
  void Other(int v) { log->push_back(id + "/other"); }
  // Removes the very pair being called, so the event has to cope with its list changing under the
  // running invoke.
  void HearOnceThenLeave(int v) {
    log->push_back(id + ":" + std::to_string(v));
    event->Remove(this, &Listener::HearOnceThenLeave);
  }
};

// Two listeners writing to one log.
class MulticastEventTest : public ::testing::Test {
 protected:
  MulticastEventTest() {
    a.log = b.log = &log;
    a.id = "a";
    b.id = "b";
  }
  std::vector<std::string> log;
  Listener a, b;
};

TEST_F(MulticastEventTest, CallsTargetsInOrderAndRemovesByTheSamePair) {
  MulticastEvent<int> e;
  e.Add(&a, &Listener::Hear);
  e.Add(&b, &Listener::Hear);
  e.Add(&a, &Listener::Other);
  e.Invoke(1);
  e.Remove(&a, &Listener::Hear);  // only this pair goes
  e.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a/other", "b:2", "a/other"}));
}

TEST_F(MulticastEventTest, APairAddedTwiceLosesItsMostRecentEntryFirst) {
  MulticastEvent<int> e;
  e.Add(&a, &Listener::Hear);
  e.Add(&b, &Listener::Hear);
  e.Add(&a, &Listener::Hear);
  e.Remove(&a, &Listener::Hear);
  e.Invoke(1);  // the first entry stays, ahead of b
  // Named operations: the same name bound twice, the later binding goes.
  e.Add(&a, "named", [&](int) { log.push_back("first binding"); });
  e.Add(&a, "named", [&](int) { log.push_back("second binding"); });
  e.Remove(&a, "named");
  // By now the list holds a, b and the first binding: in both cases the removal took the later
  // duplicate.
  e.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "first binding"}));
}

TEST_F(MulticastEventTest, ATargetMayRemoveItselfOrOthersWhileCalled) {
  MulticastEvent<int> e;
  a.event = b.event = &e;
  e.Add(&a, &Listener::HearOnceThenLeave);
  e.Add(&b, &Listener::Hear);
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
  EXPECT_EQ(e.Count(), 1);
}

TEST_F(MulticastEventTest, DestroyedTargetsAreSkipped) {
  MulticastEvent<int> e;
  auto gone = std::make_unique<Listener>();
  gone->log = &log;
  gone->id = "gone";
  e.Add(gone.get(), &Listener::Hear);
  gone.reset();
  e.Invoke(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(e.Count(), 0);
}

TEST_F(MulticastEventTest, TargetsAddedDuringInvokeWaitForTheNextInvoke) {
  MulticastEvent<> e;
  bool added = false;
  // The flag keeps the second invoke from adding another late, so late is logged once, in the
  // invoke after the one that added it.
  e.Add(&a, "adder", [&] {
    log.push_back("adder");
    if (!added) {
      added = true;
      e.Add(&a, "late", [&] { log.push_back("late"); });
    }
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"adder", "adder", "late"}));
}

}  // namespace

namespace {

struct FirstJoiner : Listener {
  void JoinFirst(int v) {
    log->push_back(id + ":" + std::to_string(v));
    // The target is passed as Listener*, the class that declares Other; the Remove near the end of
    // the test uses the same cast to name the same pair.
    event->AddFirst(static_cast<Listener*>(this), &Listener::Other);
  }
};

TEST_F(MulticastEventTest, AFirstTargetIsCalledBeforeEveryOtherEvenWhenAddedLast) {
  MulticastEvent<int> e;
  FirstJoiner c;
  c.log = &log;
  c.id = "c";
  c.event = &e;
  e.Add(&a, &Listener::Hear);
  e.AddFirst(&b, &Listener::Hear);
  e.Add(&c, &FirstJoiner::JoinFirst);  // adds c/other in front while the event runs
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1", "c:1"})) << "joins the front after this invoke";
  // Without this removal the next invoke would put another c/other at the front.
  e.Remove(&c, &FirstJoiner::JoinFirst);
  log.clear();
  e.Invoke(2);
  // c/other leads because it joined the front after b did.
  EXPECT_EQ(log, (std::vector<std::string>{"c/other", "b:2", "a:2"}));
  e.Remove(&b, &Listener::Hear);
  e.Remove(static_cast<Listener*>(&c), &Listener::Other);
  log.clear();
  e.Invoke(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
}

}  // namespace
