// Void: the payload of channels that carry none; its single value is empty.
#pragma once

namespace Game::Scripts::Events {

struct Void {
  constexpr bool operator==(const Void&) const { return true; }
};

}  // namespace Game::Scripts::Events
