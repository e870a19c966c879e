// CharacterBase: what every club character has: its level (from its object template, never
// changed), the zone it stands on (set by whoever places it) and the amount of its latest
// earning tick. Abstract; Customer is the character of this game.
#pragma once

#include "club/characters/state.h"
#include "club/zones/zone.h"
#include "platform/core/component.h"

namespace Game::Scripts::Characters {

class CharacterBase : public tarmac::Component {
 public:
  State state = State::First;
  tarmac::Ref<Zones::Zone> currentZone;
  float earn = 0;

 protected:
  CharacterBase() = default;
  CharacterBase(const CharacterBase&) = default;
};

}  // namespace Game::Scripts::Characters
