// CoinCollectible: a coin of a runner level. Collecting it does what every pick-up does
// (CollectibleBase) and nothing more; `value` is content for whatever credits coins later.
#pragma once

#include "runner/collectables/collectible_base.h"

namespace Game::Scripts::Runner {

class CoinCollectible : public CollectibleBase {
  TARMAC_COMPONENT(CoinCollectible)

  int value = 0;  // scene-configured; nothing reads it yet

  void Collect(Collector& collector) override;
};

}  // namespace Game::Scripts::Runner
