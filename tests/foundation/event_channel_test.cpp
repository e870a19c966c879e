/*
 * Checks how event channels call their listeners: latest registration first, once per listener,
 * and within range when listeners leave during a raise. Most tests share the fixture's void
 * channel and a log to which each called listener adds a name, so the log's order is the call
 * order. Responses are bound to operations found by name in the global component registry, which
 * is why the helper components are registered during static initialisation, before the tests run.
 */
#include <gtest/gtest.h>

#include "foundation/events/base_event.h"
#include "foundation/events/listeners/base_event_listener.h"
#include "platform/core/component_registry.h"
#include "test_support.h"

using namespace tarmac;
// Named one by one: the channel types share names with the airport hub's (IntEvent).
using Game::Scripts::Events::FloatEvent;
using Game::Scripts::Events::Listeners::IGameEventListener;
using Game::Scripts::Events::Void;
using Game::Scripts::Events::VoidEvent;
using Game::Scripts::Events::Listeners::FloatEventListener;
using Game::Scripts::Events::Listeners::VoidEventListener;
using tarmac::testing::EngineTest;

namespace {

struct Hearer : Component {
  TARMAC_COMPONENT(Hearer)
  std::vector<std::string>* log = nullptr;
  // log is not checked for null, so it must be set before the channel is raised.
  void Heard() { log->push_back(gameObject().name()); }
};

// Listen() looks up these two names and dereferences the result, so they must match the strings
// used there.
const bool registered = ComponentRegistry::Global().Register<Hearer>().Op("Heard", &Hearer::Heard).Done();

class ChannelTest : public EngineTest {
 protected:
  VoidEvent channel;
  std::vector<std::string> heard;

  VoidEventListener& Listen(const std::string& name) {
    auto& o = scene.CreateObject(name);
    auto& h = o.AddComponent<Hearer>();
    h.log = &heard;
    // The batch ends when the function returns, after the channel and response are set. Without it
    // the listener would be enabled with no channel and register nowhere.
    Engine::CreationBatch batch(engine);  // set fields before the enable step registers
    auto& l = o.AddComponent<VoidEventListener>();
    l.gameEvent = Ref<VoidEvent>(&channel);
    l.eventResponse.Bind(h, *ComponentRegistry::Global().Find("Hearer")->FindOperation("Heard"));
    return l;
  }
};

TEST_F(ChannelTest, ListenersHearInReverseRegistrationOrder) {
  channel.Raise();  // nobody listening: nothing happens
  Listen("A");
  Listen("B");
  Listen("C");
  channel.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ChannelTest, ReEnablingMovesAListenerToTheEnd) {
  auto& a = Listen("A");
  Listen("B");
  Listen("C");
  // Disabling leaves B, C; enabling appends A to give B, C, A, which is heard backwards as A, C,
  // B.
  a.SetEnabled(false);
  a.SetEnabled(true);
  channel.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(ChannelTest, RegisteringTwiceHearsOnceAndOneUnregistrationSilences) {
  auto& a = Listen("A");
  // Listen() has already registered this listener. A second entry would survive the single
  // unregistration below and be heard again.
  channel.RegisterListener(a, a);
  EXPECT_EQ(channel.ListenerCount(), 1);
  channel.Raise();
  channel.UnregisterListener(a);
  channel.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"A"}));
}

TEST_F(ChannelTest, ListenersWithoutChannelOrResponseTakePartWithoutEffect) {
  auto& o = scene.CreateObject("bare");
  auto& l = o.AddComponent<VoidEventListener>();  // no channel: registers nowhere
  EXPECT_EQ(channel.ListenerCount(), 0);
  // Setting the field does not register the listener; the enable step does, hence the toggle that
  // follows.
  l.gameEvent = Ref<VoidEvent>(&channel);
  l.SetEnabled(false);
  l.SetEnabled(true);  // now registered, but no response targets
  channel.Raise();
  EXPECT_EQ(channel.ListenerCount(), 1);
  EXPECT_TRUE(heard.empty());
}

// Implements the listener interface directly, so the tests register it by hand, after setting the
// channel and log it uses unchecked.
struct Leaver : Component, IGameEventListener<Void> {
  TARMAC_COMPONENT(Leaver)
  VoidEvent* channel = nullptr;
  std::vector<std::string>* log = nullptr;
  int removeOthers = 0;
  std::vector<IGameEventListener<Void>*> others;
  void OnEventRaised(Void) override {
    log->push_back("leaver");
    channel->UnregisterListener(*this);
    for (auto* o : others) channel->UnregisterListener(*o);
  }
};

TEST_F(ChannelTest, AListenerLeavingDuringARaiseDoesNotStopTheOthers) {
  Listen("A");
  auto& lo = scene.CreateObject("leaver");
  auto& leaver = lo.AddComponent<Leaver>();
  leaver.channel = &channel;
  leaver.log = &heard;
  channel.RegisterListener(leaver, leaver);
  Listen("C");
  // Registered as A, leaver, C: C has been called when the leaver goes, and A keeps position 0, so
  // it is still reached.
  channel.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"C", "leaver", "A"}));
}

TEST_F(ChannelTest, ListenersRemovedByAnotherDuringARaiseAreNeverIndexedPastTheEnd) {
  auto& a = Listen("A");
  auto& b = Listen("B");
  auto& lo = scene.CreateObject("leaver");
  auto& leaver = lo.AddComponent<Leaver>();
  leaver.channel = &channel;
  leaver.log = &heard;
  // Both registered earlier, so neither has been called when the leaver removes them. The list
  // drops from three entries to none during one call, leaving the walk's next position, 1, out of
  // range.
  leaver.others = {&a, &b};
  channel.RegisterListener(leaver, leaver);
  channel.Raise();  // the leaver (last registered) removes everyone: the walk must stay in range
  EXPECT_EQ(heard, (std::vector<std::string>{"leaver"}));
  EXPECT_EQ(channel.ListenerCount(), 0);
}

TEST_F(ChannelTest, DestroyingAListenerUnregistersItThroughItsDisableStep) {
  auto& a = Listen("A");
  // Destruction takes effect at once, so the count is checked without running a frame.
  engine.DestroyNow(a.gameObject());
  EXPECT_EQ(channel.ListenerCount(), 0);
  channel.Raise();
  EXPECT_TRUE(heard.empty());
}

struct Sink : Component {
  TARMAC_COMPONENT(Sink)
  float got = 0;
  void Take(float v) { got = v; }
};
const bool sinkRegistered = ComponentRegistry::Global().Register<Sink>().Op("Take", &Sink::Take).Done();

TEST_F(ChannelTest, PayloadChannelsPassTheirValueToBoundOperations) {
  FloatEvent floats;
  auto& o = scene.CreateObject("o");
  auto& sink = o.AddComponent<Sink>();
  {
    // The inner braces end this batch before the raise, so the listener is registered by then.
    Engine::CreationBatch batch(engine);
    auto& l = o.AddComponent<FloatEventListener>();
    l.gameEvent = Ref<FloatEvent>(&floats);
    l.eventResponse.Bind(sink, *ComponentRegistry::Global().Find("Sink")->FindOperation("Take"));
  }
  floats.Raise(4.5f);
  EXPECT_FLOAT_EQ(sink.got, 4.5f);
}

}  // namespace
