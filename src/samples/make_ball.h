// MakeBall: a sample of the shared object pool at work. On its first frame it adds a second
// ball template to the pool (three copies that may grow); then Space takes a ball from entry
// `ballIndex` and either Control key one from the added entry, each placed at random (drawn
// from the engine's shared, seedable generator) within 5 units of `SpawnPoint` along the
// world's x and z axes, at its height and rotation. Owned by its scene object.
//
//   (scene) ObjectPooler { itemsToPool: [{objectToPool: Ball, amountToPool: 5, shouldExpand: false}] }
//           MakeBall { ballIndex: 0, differentBall: {template: "templates/balls/BlueBall"}, SpawnPoint: ... }
#pragma once

#include "foundation/pool/object_pooler.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

class MakeBall : public tarmac::Component {
  TARMAC_COMPONENT(MakeBall)

  // Authoring label: "The ball was already present in the object pooler".
  int ballIndex = 0;
  // Authoring label: "This ball will be added to the object pooler when the game begins".
  tarmac::Ref<tarmac::SceneObject> differentBall;
  tarmac::Ref<tarmac::SceneObject> SpawnPoint;  // where balls appear

  void OnStart() override;
  void OnUpdate() override;

 private:
  // Places an inactive ball of pool entry `entry` around SpawnPoint and activates it; does
  // nothing when the entry has no ball to give.
  void SpawnBall(int entry);

  int differentIndex = -1;
  tarmac::Ref<ObjectPooler> OP;
};
