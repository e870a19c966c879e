// Customer: a club character that earns. While enabled it runs its earning routine: every second
// of game time it adds customerLevelIncome[state] x customerIncomeMultiplier[income step] to the
// saved balance (the setter writes the whole record) and raises `onEarnMoney`. The first earning
// comes one second after it is enabled; deactivating it (a merge) stops it at once. Created from
// an object template per level (CustomerController::customerPrefabs).
#pragma once

#include "club/characters/character_base.h"
#include "foundation/events/base_event.h"
#include "platform/render/particle_effect.h"
#include "platform/core/routine.h"

namespace Game::Scripts::Characters {

class Customer : public CharacterBase {
  TARMAC_COMPONENT(Customer)

  tarmac::Ref<tarmac::ParticleEffect> initializeEffect;           // played once when the add button makes it
  tarmac::Ref<Game::Scripts::Events::VoidEvent> onEarnMoney;      // raised after every earning tick
  tarmac::RoutineWait duration = tarmac::WaitSeconds(1);          // the wait between earnings

  void OnEnable() override;
  void OnDisable() override;

  // What one earning tick of a customer of `level` adds at the saved income step: 0 when the
  // settings have no income for that level. A step outside the multiplier table counts as its
  // nearest end (saved_step.h).
  static float EarningOf(State level);

 private:
  tarmac::Routine Earning();
  tarmac::RoutineId _earning = 0;
};

}  // namespace Game::Scripts::Characters
