// The frame order: one event from every step of one frame, in the order of the list at the top
// of platform/engine/engine.h. Each event carries the clock's frame count and the frame of the
// input it sees, so a step that runs before the clock advanced, or before the frame's input was
// taken, shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "test_support.h"

using namespace tarmac;
using Journal = std::vector<std::string>;

namespace {

// "<step> <event> @<clock frame>/<input frame>"
void Note(Journal& j, const std::string& event) {
  Engine& e = Engine::Current();
  j.push_back(event + " @" + std::to_string(e.clock().frameCount) + "/" + std::to_string(e.input().frame()));
}

struct Probe : Component {
  TARMAC_COMPONENT(Probe)
  static inline Journal* journal = nullptr;
  void Note(const std::string& event) const { ::Note(*journal, event); }
};

struct ClickProbe : Probe {
  TARMAC_COMPONENT(ClickProbe)
  void Clicked() { Note("1c click"); }
};
struct TriggerProbe : Probe {
  TARMAC_COMPONENT(TriggerProbe)
  void OnTriggerEnter(Collider&) override { Note("2 trigger enter"); }
  void OnTriggerStay(Collider&) override { Note("2 trigger stay"); }
};
struct StartProbe : Probe {
  TARMAC_COMPONENT(StartProbe)
  void OnStart() override { Note("3 start"); }
};
struct UpdateProbe : Probe {
  TARMAC_COMPONENT(UpdateProbe)
  void OnUpdate() override { Note("4 update"); }
  Routine AfterAFrame() {
    co_await NextFrame();
    Note("5 routine");
  }
};
struct DoomedProbe : Probe {
  TARMAC_COMPONENT(DoomedProbe)
  void OnDestroy() override { Note("7 destroy"); }
  ~DoomedProbe() override {
    if (journal) Note("7 free");
  }
};

class FrameOrderTest : public tarmac::testing::EngineTest {
 protected:
  FrameOrderTest() { Probe::journal = &journal; }
  ~FrameOrderTest() override { Probe::journal = nullptr; }

  SceneObject& Make(const std::string& name) { return scene.CreateObject(name); }
};

TEST_F(FrameOrderTest, EveryStepOfOneFrameRunsInTheOrderOfTheEngine) {
  // A button, a body resting in a trigger, a component with a per-frame step, a tween, and an
  // object that is destroyed at the end of the frame under test.
  SceneObject& button = Make("button");
  auto& click = button.AddComponent<ClickProbe>();
  button.AddComponent<Button>().onClick.Add(&click, &ClickProbe::Clicked);
  SceneObject& gate = Make("gate");
  gate.AddComponent<BoxCollider>().isTrigger = true;
  gate.AddComponent<TriggerProbe>();
  SceneObject& plane = Make("plane");
  plane.AddComponent<BoxCollider>();
  auto& body = plane.AddComponent<RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& updater = Make("updater").AddComponent<UpdateProbe>();
  SceneObject& doomed = Make("doomed");
  doomed.AddComponent<DoomedProbe>();
  // A tween started between frames begins in the next one without counting time, so this one
  // begins in the first frame and ends within the second.
  float value = 0;
  Tween::Float(Ref<Object>(&updater), [&] { return value; },
               [&](float v) {
                 value = v;
                 Note(journal, "6 tween advances");
               },
               1, kDt / 2)
      .SetEase(Ease::Linear)
      .OnComplete([&] { Note(journal, "6 tween completes"); });
  Run(1);  // the body enters the trigger; the per-frame step has started
  ASSERT_EQ(journal, (Journal{"2 trigger enter @1/1", "4 update @1/1", "6 tween advances @1/1"}));
  journal.clear();

  // Between frames: a click for the next frame, a component awaiting its first frame, a
  // routine waiting for the next frame, and the end of the doomed object.
  engine.input().PushClick(button.InstanceId());
  Make("starter").AddComponent<StartProbe>();
  updater.StartRoutine(updater.AfterAFrame());
  engine.Destroy(doomed);
  ASSERT_TRUE(journal.empty());

  Run(1);
  // 1a: every event sees frame 2 on the clock; 1b: every event sees frame 2's input.
  EXPECT_EQ(journal, (Journal{"1c click @2/2", "2 trigger stay @2/2", "3 start @2/2", "4 update @2/2",
                              "5 routine @2/2", "6 tween advances @2/2", "6 tween completes @2/2",
                              "7 destroy @2/2", "7 free @2/2"}));
  EXPECT_EQ(value, 1);
}

}  // namespace
