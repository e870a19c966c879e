// CollectibleBase: the component behind every pick-up. Collecting it writes one debug line
// naming the collector's object when it has an effect template, and changes nothing else: the
// pick-up stays where it is and every new touch collects again. Derived pick-ups override
// Collect. Owned by its scene object.
//
//   (scene) CoinCollectible { collectibleEffectPrefab: {template: "templates/runner/CoinSparkle"}, value: 1 }
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "runner/collectables/i_collectible.h"

namespace Game::Scripts::Runner {

class CollectibleBase : public tarmac::Component, public ICollectible {
  TARMAC_COMPONENT(CollectibleBase)

  tarmac::Ref<tarmac::SceneObject> collectibleEffectPrefab;  // scene-configured; may be empty

  // Logs "Collector : <the collector's object name>" when there is an effect template.
  void Collect(Collector& collector) override;
};

}  // namespace Game::Scripts::Runner
