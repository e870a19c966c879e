// Spawners: the take-off side (TakingOffSpawner) and the landing side (LandingSpawner) of the
// airport, each creating level-1 planes at its spawn point: one free plane on its first frame
// the first time its road opens in a save (the fleet controller remembers which spawners have
// given theirs, and counts the plane from then on), and one each time the fleet controller asks
// for a bought plane (SpawnPlane hands it back). The two behave alike; they differ in where the
// scene puts them and how the fleet controller picks. Scene components below the fleet
// controller (PlaneSpawners on the spawner's object or its nearest ancestor); main thread only.
//
//   if (SceneObject* plane = landingSpawners[1]->SpawnPlane()) allPlanes.emplace_back(*plane);
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

// What both spawners share: the spawn point, the template and the creation step.
class PlaneSpawnerBase : public tarmac::Component {
 public:
  tarmac::Ref<tarmac::SceneObject> spawnPoint;   // position and rotation of a new plane
  tarmac::Ref<tarmac::SceneObject> PlanePrefab;  // template of the plane it creates (level 1)

  // Creates one plane from PlanePrefab and hands it back; null (after an error) when the spawn
  // point or the template is gone. The caller keeps it in its fleet.
  tarmac::SceneObject* SpawnPlane() { return InstantiatePlane(PlanePrefab); }
  // Creates one plane and reports it to the fleet controller (UpdatePlaneList).
  void AddPlane();
  // The free plane, when the fleet controller says this spawner has not given it in this save.
  void OnStart() override;

 protected:
  // Creates a top-level plane from `prefab` at the spawn point; null when the spawn point or
  // template is gone.
  tarmac::SceneObject* InstantiatePlane(const tarmac::Ref<tarmac::SceneObject>& prefab);
};

class TakingOffSpawner : public PlaneSpawnerBase {
  TARMAC_COMPONENT(TakingOffSpawner)
};

class LandingSpawner : public PlaneSpawnerBase {
  TARMAC_COMPONENT(LandingSpawner)
};
