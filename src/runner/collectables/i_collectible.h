// ICollectible: something a runner's character can pick up. A Collector that touches a scene
// object calls Collect on the first component of that object implementing this interface;
// the collectable decides what collecting means.
#pragma once

namespace Game::Scripts::Runner {

class Collector;

class ICollectible {
 public:
  virtual ~ICollectible() = default;
  virtual void Collect(Collector& collector) = 0;
};

}  // namespace Game::Scripts::Runner
