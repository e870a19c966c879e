/*
 * Makes planes at a spawn point and hands them to the PlaneSpawners found on the spawner's object
 * or above it. The first-frame plane and AddPlane both go through SpawnPlane and then
 * UpdatePlaneList, while a direct caller of SpawnPlane has to do the listing itself.
 */
#include "airport/fleet/spawners.h"

#include "airport/fleet/plane_spawners.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"

using tarmac::SceneObject;

// The plane is made before the fleet is checked, so without a fleet it still appears in the scene
// but is not listed.
void PlaneSpawnerBase::AddPlane() {
  SceneObject* plane = SpawnPlane();
  PlaneSpawners* fleet = gameObject().GetComponentInParent<PlaneSpawners>(true);
  if (plane && fleet) fleet->UpdatePlaneList(*plane);
}

// The free plane of the spawner's start: once per save, when its road first opens.
void PlaneSpawnerBase::OnStart() {
  // The fleet decides whether a plane is due, so without one no free plane is made.
  PlaneSpawners* fleet = gameObject().GetComponentInParent<PlaneSpawners>(true);
  if (!fleet || !fleet->TakeStartPlane(*this)) return;
  if (SceneObject* plane = SpawnPlane()) fleet->UpdatePlaneList(*plane);
}

tarmac::SceneObject* PlaneSpawnerBase::InstantiatePlane(const tarmac::Ref<tarmac::SceneObject>& prefab) {
  tarmac::SceneObject* point = spawnPoint.Get();
  const tarmac::SceneObject* original = prefab.Get();
  // Both references are resolved on each call, since either object can disappear after the scene
  // was checked. Callers must handle the null.
  if (!point || !original) {
    tarmac::Log::Error(gameObject().name() + ": no plane made: the spawn point or the plane template is missing");
    return nullptr;
  }
  return &tarmac::Engine::Current().Instantiate(*original, point->transform().position(), point->transform().rotation());
}

namespace {
template <class T>
void SpawnerRule(T& s, tarmac::ContentRuleContext& ctx) {
  ctx.Require("spawnPoint", s.spawnPoint);
  ctx.RequireTemplate("PlanePrefab", s.PlanePrefab);
  // The parent check is skipped when the context has no object to search from.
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
