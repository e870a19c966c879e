// Player input for one frame: the primary pointer (first mouse button or first touch), touches,
// keys, and whether the pointer is pressed over the user interface. Front ends (and tests) push
// events between ticks; the engine takes them at the start of each frame (frame step 1b,
// engine.h), so every step of a frame sees the same state; frame() says which clock frame the
// state belongs to. Screen positions are in pixels from the bottom-left corner of the screen;
// the front end reports the screen's size.
//
// The UI. Input only carries input: while applying a frame's events it lists the pointer's
// presses and releases and the pushed clicks, in order (uiEvents()); the engine then hands them
// to its screen canvas (ui_canvas.h), which clicks the buttons (frame step 1c, engine.h), and
// says whether the pointer is on a UI element. Front ends therefore forward raw pointer events;
// PushClick is for front ends that recognise a click themselves (a keyboard, an accessibility
// action) and must not be pushed for a press that was also forwarded.
//
// Over the UI. There is no hover on touch screens, so the pointer counts as over the UI only
// while it is pressed (held, or it went down or up this frame) on a UI element that takes hits,
// or when the front end said so for that press.
//
//   engine.input().PushPointer(PointerPhase::Down, {120, 300});
//   Input& in = Engine::Current().input();
//   if (in.GetPointer() && !in.IsPointerOverUi()) Boost();
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace tarmac {

enum class PointerPhase { Down, Move, Up, Stationary };  // Stationary: a held touch without news
enum class Key { Space, LeftControl, RightControl, Escape, Return, LeftArrow, RightArrow, Other };

// "Space", "LeftControl", "RightControl", "Escape", "Return", "LeftArrow", "RightArrow"; empty for
// any other name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// What the UI sees of a frame's input, in the order it happened.
struct UiInputEvent {
  enum class Kind { PointerDown, PointerUp, Click } kind = Kind::PointerDown;
  Vector2 position;           // the pointer's, for presses and releases
  std::uint64_t element = 0;  // the UI element's view id, for clicks
};

struct Touch {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;
  bool overUi = false;  // as the front end reported it
};

class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- events, pushed between ticks and applied at the start of the next frame, in order.
  // `overUi`: the front end knows the pointer is over UI of its own (the engine also tests its
  // own UI elements).
  void PushPointer(PointerPhase phase, Vector2 screenPosition, bool overUi = false);
  void PushTouch(int id, PointerPhase phase, Vector2 screenPosition, bool overUi = false);
  void PushKey(Key key);    // went down
  void PushKeyUp(Key key);  // went up
  void PushClick(std::uint64_t uiElementId);  // a click on the UI element with this view id

  // The screen in pixels (default 1080 x 1920, portrait). Non-positive sizes are ignored.
  void SetScreenSize(Vector2 pixels);
  Vector2 screenSize() const { return screenSize_; }

  // ---- this frame.
  // Held this frame: down at the end of the frame, or went down during it (so a tap shorter
  // than a frame still counts as a press).
  bool GetPointer() const { return held_ || down_; }
  bool GetPointerDown() const { return down_; }   // went down this frame
  bool GetPointerUp() const { return up_; }       // went up this frame (both can be true)
  // Pressed at the end of this frame: false after a press and a release within the frame, true
  // after a release and a new press within it.
  bool IsPointerHeld() const { return held_; }
  Vector2 pointerPosition() const { return position_; }
  bool IsPointerOverUi() const { return overUi_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKeyDown(Key key) const;  // went down this frame
  bool GetKey(Key key) const;      // held at the end of this frame, or went down during it

  // The clock frame (Clock::frameCount) whose input this is; 0 before the first frame.
  std::int64_t frame() const { return frame_; }
  // Frame step 1b: applies the pushed events as the input of clock frame `frame`.
  void BeginFrame(std::int64_t frame);
  // This frame's presses, releases and clicks, for the UI (step 1c).
  const std::vector<UiInputEvent>& uiEvents() const { return uiEvents_; }
  // Step 1c, after the UI saw uiEvents(): whether the pointer is on a UI element that takes hits.
  void SetPointerOnUi(bool onUi);

 private:
  struct Event {
    enum class Kind { Pointer, Touch, Key, KeyUp, Click } kind = Kind::Pointer;
    PointerPhase phase = PointerPhase::Move;
    Vector2 position;
    bool overUi = false;
    int touchId = 0;
    Key key = Key::Other;
    std::uint64_t element = 0;
  };
  void ApplyPointer(PointerPhase phase, Vector2 position, bool overUi);

  std::vector<Event> pending_;
  std::int64_t frame_ = 0;
  bool held_ = false, down_ = false, up_ = false, overUi_ = false, lastOverUi_ = false;
  int primaryTouch_ = -1;  // the touch that drives the pointer, or -1
  Vector2 position_;
  Vector2 screenSize_{1080, 1920};
  std::vector<Touch> touches_;
  std::vector<Key> keysDown_, keysHeld_;
  std::vector<UiInputEvent> uiEvents_;
};

}  // namespace tarmac
