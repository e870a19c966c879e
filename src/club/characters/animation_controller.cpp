/*
 * Fires random dance triggers on the Animator found in OnCreate: once from OnStart, then from a
 * routine that OnEnable starts and OnDisable stops. Both go through SetTriggerAnimation, which
 * does nothing when there is no Animator.
 */
#include "club/characters/animation_controller.h"

#include "platform/core/component_registry.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"

namespace Game::Scripts::Characters {

std::string AnimationController::RandomDance() { return "Dance" + std::to_string(tarmac::Random::Range(1, 13)); }

void AnimationController::OnCreate() { _animator = gameObject().GetComponent<tarmac::Animator>(); }

void AnimationController::OnStart() { SetTriggerAnimation(RandomDance()); }

void AnimationController::OnEnable() { _switching = StartRoutine(Switching()); }

void AnimationController::OnDisable() {
  if (_switching) StopRoutine(_switching);
  // Zero stands for no routine running, so the old id is not stopped twice.
  _switching = 0;
}

void AnimationController::SetTriggerAnimation(const std::string& id) {
  if (tarmac::Animator* animator = _animator.Get()) animator->SetTrigger(id);
}

tarmac::Routine AnimationController::Switching() {
  for (;;) {
    // The wait comes first, which leaves the opening dance to OnStart.
    co_await duration;
    SetTriggerAnimation(RandomDance());
  }
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global().Register<AnimationController>().Done();
}  // namespace

}  // namespace Game::Scripts::Characters
