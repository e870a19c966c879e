/*
 * Queues events as they are pushed and replays them in order in BeginFrame, which rebuilds the
 * state that the getters read. Down, up and key flags last one frame, while the held state,
 * position and touches carry over.
 */
#include "platform/input.h"

#include <algorithm>

namespace tarmac {

void Input::PushPointer(PointerPhase phase, Vector2 p, bool overUi) {
  pending_.push_back({Event::Kind::Pointer, phase, p, overUi, 0, Key::Other});
}

void Input::PushTouch(int id, PointerPhase phase, Vector2 p, bool overUi) {
  pending_.push_back({Event::Kind::Touch, phase, p, overUi, id, Key::Other});
}

void Input::PushKey(Key key) { pending_.push_back({Event::Kind::Key, PointerPhase::Down, {}, false, 0, key}); }

bool Input::GetKeyDown(Key key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void Input::BeginFrame() {
  down_ = up_ = false;
  keysDown_.clear();
  // Touches that ended last frame are gone; the rest carry on as held.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == PointerPhase::Up; });
  // A touch without an event this frame reads as Move, so Down lasts a single frame.
  for (auto& t : touches_) t.phase = PointerPhase::Move;
  for (const Event& e : pending_) {
    switch (e.kind) {
      case Event::Kind::Key: keysDown_.push_back(e.key); break;
      case Event::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
        if (it == touches_.end()) it = touches_.insert(touches_.end(), Touch{e.touchId, e.phase, e.position});
        it->phase = e.phase;
        it->position = e.position;
        [[fallthrough]];  // the first touch also drives the primary pointer
      }
      case Event::Kind::Pointer: {
        // Other fingers update only their own entry. A lifted first touch stays in front until the
        // next frame removes it.
        if (e.kind == Event::Kind::Touch && !touches_.empty() && touches_.front().id != e.touchId) break;
        position_ = e.position;
        overUi_ = e.overUi;
        if (e.phase == PointerPhase::Down) {
          // Only a change of the held state counts, so a repeated Down is ignored. Down and Up
          // within one frame set both flags and leave held_ false.
          if (!held_) down_ = true;
          held_ = true;
        } else if (e.phase == PointerPhase::Up) {
          if (held_) up_ = true;
          held_ = false;
        }
        break;
      }
    }
  }
  pending_.clear();
}

}  // namespace tarmac
