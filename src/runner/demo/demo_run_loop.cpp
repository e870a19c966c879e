/*
 * Watches the player's depth and swaps the course when the end is passed. The start and every
 * restart share one routine for laying the course, which removes the former copy before it makes
 * the next.
 */
#include "runner/demo/demo_run_loop.h"

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"

void DemoRunLoop::OnStart() { LayCourse(); }

void DemoRunLoop::OnUpdate() {
  tarmac::SceneObject* runner = player.Get();
  // Exactly at endZ the run still goes on. With startZ -5 and endZ 92, a player at 92.3 is put at
  // -5 and the overshoot of 0.3 is dropped.
  if (!runner || runner->transform().position().z <= endZ) return;
  tarmac::Vector3 p = runner->transform().position();
  p.z = startZ;
  runner->transform().SetPosition(p);
  // The tally closes the finished run before the fresh course is laid, so nothing on the new copy
  // can count towards the old run.
  if (DemoRunTally* t = tally.Get()) t->NewRun();
  LayCourse();
}

void DemoRunLoop::LayCourse() {
  tarmac::Engine& engine = tarmac::Engine::Current();
  // On the first call no copy exists yet, so there is nothing to remove.
  if (tarmac::SceneObject* used = _live.Get()) engine.Destroy(*used);
  const tarmac::SceneObject* pristine = course.Get();
  if (!pristine) return;
  tarmac::SceneObject& copy = engine.Instantiate(*pristine);
  // The source object is required to be inactive, so the copy has to be switched on explicitly.
  copy.SetActive(true);
  _live = tarmac::Ref<tarmac::SceneObject>(&copy);
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoRunLoop>()
                            .Field("player", &DemoRunLoop::player)
                            .Field("course", &DemoRunLoop::course)
                            .Field("tally", &DemoRunLoop::tally)
                            .Field("startZ", &DemoRunLoop::startZ)
                            .Field("endZ", &DemoRunLoop::endZ)
                            .Rule([](DemoRunLoop& l, tarmac::ContentRuleContext& ctx) {
                              ctx.Require("player", l.player);
                              ctx.Require("tally", l.tally);
                              if (ctx.Require("course", l.course) && l.course->activeSelf())
                                ctx.Problem("course", "must be an inactive object: the loop runs copies of it, one per run");
                              // If endZ lay below startZ, the reset player would already be past
                              // the end and every update would begin another run.
                              if (!(l.endZ > l.startZ)) ctx.Problem("endZ", "must be beyond startZ");
                            })
                            .Done();
}  // namespace
