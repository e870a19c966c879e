// Player input for one frame: the primary pointer, touches, keys, and whether the pointer is
// over the user interface. Front ends (and tests) push events between ticks; the engine takes
// them at the start of each frame (frame order: engine.h), so a frame sees a stable state.
//
//   engine.input().PushPointer(PointerPhase::Down, {120, 300}, /*overUi=*/false);
//   if (Input& in = Engine::Current().input(); in.GetPointerDown()) ...
#pragma once

#include <string>
#include <vector>

#include "platform/vector.h"

namespace tarmac {

enum class PointerPhase { Down, Move, Up };
enum class Key { Space, LeftControl, RightControl, Escape, Return, Other };

struct Touch {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;
};

class Input {
 public:
  // Pushed between ticks; applied at the start of the next frame, in order.
  void PushPointer(PointerPhase phase, Vector2 screenPosition, bool overUi);
  void PushTouch(int id, PointerPhase phase, Vector2 screenPosition, bool overUi);
  void PushKey(Key key);

  // The primary pointer (first mouse button or first touch).
  bool GetPointer() const { return held_; }            // held this frame
  bool GetPointerDown() const { return down_; }        // went down this frame
  bool GetPointerUp() const { return up_; }            // went up this frame
  Vector2 pointerPosition() const { return position_; }
  bool IsPointerOverUi() const { return overUi_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKeyDown(Key key) const;                      // went down this frame

  // Frame step: takes the pushed events.
  void BeginFrame();

 private:
  struct Event {
    enum class Kind { Pointer, Touch, Key } kind;
    PointerPhase phase;
    Vector2 position;
    bool overUi;
    int touchId;
    Key key;
  };
  std::vector<Event> pending_;
  bool held_ = false, down_ = false, up_ = false, overUi_ = false;
  Vector2 position_;
  std::vector<Touch> touches_;
  std::vector<Key> keysDown_;
};

}  // namespace tarmac
