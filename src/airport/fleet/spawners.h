// Spawners: the take-off side (TakingOffSpawner) and the landing side (LandingSpawner) of the
// airport, each creating level-1 planes at its spawn point: one free plane on its first frame
// (when its road is first shown) and one each time the fleet controller asks (AddPlane). Every
// plane is handed to the PlaneSpawners on the spawner's object or its nearest ancestor. The two
// behave alike; they differ in where the scene puts them and how the fleet controller picks.
// Scene components below the fleet controller; main thread only.
//
//   landingSpawners[1]->AddPlane();   // the fleet controller's choice for a bought plane
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

// What both spawners share: the spawn point, the template and the creation step.
class PlaneSpawnerBase : public tarmac::Component {
 public:
  tarmac::Ref<tarmac::SceneObject> spawnPoint;   // position and rotation of a new plane
  tarmac::Ref<tarmac::SceneObject> PlanePrefab;  // template of the plane it creates (level 1)

  // Creates one plane from PlanePrefab and reports it to the fleet controller.
  void AddPlane();
  void OnStart() override;

 protected:
  // Creates a top-level plane from `prefab` at the spawn point and hands it to UpdatePlaneList
  // of the nearest PlaneSpawners; returns it, or null when the spawn point or template is gone.
  tarmac::SceneObject* InstantiatePlane(const tarmac::Ref<tarmac::SceneObject>& prefab);
};

class TakingOffSpawner : public PlaneSpawnerBase {
  TARMAC_COMPONENT(TakingOffSpawner)
};

class LandingSpawner : public PlaneSpawnerBase {
  TARMAC_COMPONENT(LandingSpawner)
};
