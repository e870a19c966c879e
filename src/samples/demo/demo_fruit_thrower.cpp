/*
 * Throws fruit on a timer and keeps score by watching the objects rather than by being told of
 * cuts. OnStart lists the fruit already in the scene, and Throw adds each new one to the same
 * list. OnUpdate first settles the list, counting and dropping fruit that is gone or has fallen,
 * then runs the timer, and refreshes the label only after a change.
 */
#include "samples/demo/demo_fruit_thrower.h"

#include <string>

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "platform/format/number_format.h"
#include "platform/physics/rigid_body.h"
#include "samples/fruit.h"

void DemoFruitThrower::OnStart() {
  // These entries are marked as not thrown, so they can count as cut but are never counted as
  // missed.
  for (Fruit* f : tarmac::Engine::Current().FindObjectsOfType<Fruit>())
    _watched.push_back({tarmac::Ref<tarmac::SceneObject>(&f->gameObject()), false});
  _untilNext = interval;
  Show();
}

void DemoFruitThrower::OnUpdate() {
  tarmac::Engine& engine = tarmac::Engine::Current();
  bool changed = false;
  // The predicate runs once for each entry, so its side effects on the counters add up correctly.
  std::erase_if(_watched, [&](const Watched& w) {
    tarmac::SceneObject* f = w.fruit.Get();
    if (!f) {  // a fruit destroys itself when the blade cuts it
      ++_cut;
      changed = true;
      return true;
    }
    const tarmac::RigidBody* body = f->GetComponent<tarmac::RigidBody>();
    // Both tests matter: with spawnHeight -9, a fruit at -9.2 that is still rising stays, and one
    // at -9.2 that is falling is missed.
    if (w.thrown && body && body->velocity.y < 0 && f->transform().position().y < spawnHeight) {
      // The entry leaves the list in the same pass as the destruction. If it stayed, the next
      // frames would find its reference empty and count the fruit as cut too.
      engine.Destroy(*f);
      ++_missed;
      changed = true;
      return true;
    }
    return false;
  });
  _untilNext -= tarmac::DeltaTime();
  if (_untilNext <= 0) {
    // Adding to the remainder keeps the rhythm even: at -0.02 with interval 1.2, the next wait is
    // 1.18. The 0.05 floor keeps the timer moving forward if the interval is zero or negative.
    _untilNext += interval > 0.05f ? interval : 0.05f;
    Throw();
    changed = true;
  }
  if (changed) Show();
}

void DemoFruitThrower::Throw() {
  if (fruits.empty()) return;
  // Relies on the integer Range leaving out its upper bound, since an index equal to the size
  // would be past the end.
  const tarmac::SceneObject* tmpl = fruits[static_cast<size_t>(tarmac::Random::Range(0, static_cast<int>(fruits.size())))].Get();
  if (!tmpl) return;
  const float x = tarmac::Random::Range(-spawnHalfWidth, spawnHalfWidth);
  const float up = tarmac::Random::Range(speedMin, speedMax);
  // Towards the middle, so the fruit stays on a narrow phone screen.
  const float side = tarmac::Random::Range(-0.6f, 0.6f) - 0.4f * x;
  tarmac::SceneObject& fruit =
      tarmac::Engine::Current().Instantiate(*tmpl, {x, spawnHeight, spawnDepth}, tarmac::Quaternion::Identity());
  // At x = 2 the side speed lies between -1.4 and -0.2, so it points inward; at x = 0 it can go
  // either way.
  if (tarmac::RigidBody* body = fruit.GetComponent<tarmac::RigidBody>()) body->velocity = {side, up, 0};
  _watched.push_back({tarmac::Ref<tarmac::SceneObject>(&fruit), true});
  ++_thrown;
}

void DemoFruitThrower::Show() {
  if (tarmac::Text* t = label.Get()) t->text = "Cut " + tarmac::FormatInt(_cut) + " · Missed " + tarmac::FormatInt(_missed);
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global()
        .Register<DemoFruitThrower>()
        .Field("fruits", &DemoFruitThrower::fruits)
        .Field("interval", &DemoFruitThrower::interval)
        .Field("spawnHeight", &DemoFruitThrower::spawnHeight)
        .Field("spawnDepth", &DemoFruitThrower::spawnDepth)
        .Field("spawnHalfWidth", &DemoFruitThrower::spawnHalfWidth)
        .Field("speedMin", &DemoFruitThrower::speedMin)
        .Field("speedMax", &DemoFruitThrower::speedMax)
        .Field("label", &DemoFruitThrower::label)
        .Rule([](DemoFruitThrower& t, tarmac::ContentRuleContext& ctx) {
          if (!ctx.RequireCount("fruits", t.fruits.size(), 1)) return;
          for (size_t i = 0; i < t.fruits.size(); ++i) {
            const std::string field = "fruits[" + std::to_string(i) + "]";
            // The entry is dereferenced just below, so one that fails this check must be skipped.
            if (!ctx.RequireTemplate(field, t.fruits[i])) continue;
            const tarmac::SceneObject& f = *t.fruits[i];
            if (!f.GetComponent<Fruit>()) ctx.Problem(field, "the template '" + f.name() + "' has no Fruit to cut");
            const tarmac::RigidBody* body = f.GetComponent<tarmac::RigidBody>();
            if (!body || body->isKinematic)
              ctx.Problem(field, "the template '" + f.name() + "' needs a dynamic RigidBody to be thrown");
          }
          if (!(t.interval > 0)) ctx.Problem("interval", "must be above 0 seconds");
          // Without upward speed a fruit would sink below spawnHeight at once and count as missed.
          if (!(t.speedMin > 0) || !(t.speedMax >= t.speedMin))
            ctx.Problem("speedMax", "the speeds must be above 0, speedMax at least speedMin");
        })
        .Done();
}  // namespace
