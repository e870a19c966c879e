/*
 * Turns one trigger contact into two thrown pieces. The handler filters by Blade, derives one
 * position and rotation from the contact, and uses them for both templates before giving up the
 * fruit. The registration ties the scene's field names to the members the handler reads, and its
 * rule reports templates that the handler would skip or leave unthrown.
 */
#include "samples/fruit.h"

#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "samples/blade.h"

namespace {
constexpr float kExplosionForce = 200;
constexpr float kExplosionRadius = 1;
constexpr float kUpwardsModifier = 0.1f;
}  // namespace

void Fruit::OnTriggerEnter(tarmac::Collider& other) {
  if (!other.gameObject().GetComponent<Blade>()) return;
  tarmac::Engine& engine = tarmac::Engine::Current();
  const tarmac::Vector3 centre = transform().position();
  // Normalized() gives the zero vector for lengths up to 0.00001, and a zero forward gives the
  // identity rotation.
  const tarmac::Vector3 d = (other.transform().position() - centre).Normalized();
  // Shared by both halves: a blade 3 units along +x from the centre gives d = (1, 0, 0), so both
  // face +x.
  const tarmac::Quaternion r = tarmac::Quaternion::LookRotation(d, tarmac::Vector3::Up());
  for (const tarmac::Ref<tarmac::SceneObject>* part : {&fruitPart1, &fruitPart2}) {
    tarmac::SceneObject* tmpl = part->Get();
    // An unset half is skipped; the other is still made and the fruit still goes.
    if (!tmpl) continue;
    tarmac::SceneObject& half = engine.Instantiate(*tmpl, centre, r);
    if (tarmac::RigidBody* body = half.GetComponent<tarmac::RigidBody>())
      body->AddExplosionForce(kExplosionForce, centre, kExplosionRadius, kUpwardsModifier);
  }
  engine.Destroy(gameObject());
}

namespace {
void RequireHalf(tarmac::ContentRuleContext& ctx, const char* field, const tarmac::Ref<tarmac::SceneObject>& half) {
  // Stops here on a failed template, because the next check dereferences it.
  if (!ctx.RequireTemplate(field, half)) return;
  if (!half->GetComponent<tarmac::RigidBody>())
    ctx.Problem(field, "the template '" + half->name() + "' has no RigidBody on its root to throw");
}

// The initializer registers the type during static initialization; scenes use these strings as
// keys, so renaming one breaks them.
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<Fruit>()
                            .Field("fruitPart1", &Fruit::fruitPart1)
                            .Field("fruitPart2", &Fruit::fruitPart2)
                            .Rule([](Fruit& f, tarmac::ContentRuleContext& ctx) {
                              RequireHalf(ctx, "fruitPart1", f.fruitPart1);
                              RequireHalf(ctx, "fruitPart2", f.fruitPart2);
                            })
                            .Done();
}  // namespace
