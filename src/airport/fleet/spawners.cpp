#include "airport/fleet/spawners.h"

#include "airport/fleet/plane_spawners.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"

void PlaneSpawnerBase::AddPlane() { InstantiatePlane(PlanePrefab); }

// The free plane of the spawner's start: it comes each time the spawner is first shown.
void PlaneSpawnerBase::OnStart() { InstantiatePlane(PlanePrefab); }

tarmac::SceneObject* PlaneSpawnerBase::InstantiatePlane(const tarmac::Ref<tarmac::SceneObject>& prefab) {
  tarmac::SceneObject* point = spawnPoint.Get();
  const tarmac::SceneObject* original = prefab.Get();
  if (!point || !original) {
    tarmac::Log::Error(gameObject().name() + ": no plane made: the spawn point or the plane template is missing");
    return nullptr;
  }
  tarmac::SceneObject& plane = tarmac::Engine::Current().Instantiate(*original, point->transform().position(),
                                                                     point->transform().rotation());
  if (PlaneSpawners* fleet = gameObject().GetComponentInParent<PlaneSpawners>(true)) fleet->UpdatePlaneList(plane);
  return &plane;
}

namespace {
template <class T>
void SpawnerRule(T& s, tarmac::ContentRuleContext& ctx) {
  ctx.Require("spawnPoint", s.spawnPoint);
  ctx.RequireTemplate("PlanePrefab", s.PlanePrefab);
  if (ctx.object() && !ctx.object()->template GetComponentInParent<PlaneSpawners>(true))
    ctx.Problem("", "needs a PlaneSpawners on its object or a parent, which receives its planes");
}

const bool registered = [] {
  auto& r = tarmac::ComponentRegistry::Global();
  r.Register<TakingOffSpawner>()
      .Field("spawnPoint", &TakingOffSpawner::spawnPoint)
      .Field("PlanePrefab", &TakingOffSpawner::PlanePrefab)
      .Op("AddPlane", &TakingOffSpawner::AddPlane)
      .Rule(SpawnerRule<TakingOffSpawner>)
      .Done();
  r.Register<LandingSpawner>()
      .Field("spawnPoint", &LandingSpawner::spawnPoint)
      .Field("PlanePrefab", &LandingSpawner::PlanePrefab)
      .Op("AddPlane", &LandingSpawner::AddPlane)
      .Rule(SpawnerRule<LandingSpawner>)
      .Done();
  return true;
}();
}  // namespace
