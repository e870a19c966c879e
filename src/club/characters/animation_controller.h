// AnimationController: switches a character's dance. On its first frame it fires one random
// trigger "Dance1" to "Dance12" on the Animator of its own object, and while enabled it fires a
// new random one every three seconds of game time (two in a row may be the same).
#pragma once

#include <string>

#include "platform/render/animator.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace Game::Scripts::Characters {

class AnimationController : public tarmac::Component {
  TARMAC_COMPONENT(AnimationController)

  tarmac::RoutineWait duration = tarmac::WaitSeconds(3);  // between two dances

  void OnCreate() override;  // finds _animator on this object
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  // "Dance" and a uniformly random number from 1 to 12.
  static std::string RandomDance();

 private:
  void SetTriggerAnimation(const std::string& id);
  tarmac::Routine Switching();

  tarmac::Ref<tarmac::Animator> _animator;
  tarmac::RoutineId _switching = 0;
};

}  // namespace Game::Scripts::Characters
