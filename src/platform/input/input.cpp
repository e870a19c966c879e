/*
 * Queues pushed input and turns it into one frame's state when BeginFrame runs. The Push methods
 * only append to pending_, so pushing alone changes nothing that a getter returns. BeginFrame
 * clears the per-frame marks and replays the queue in order; mouse events and the one touch that
 * drives the pointer both pass through ApplyPointer, which also lists presses and releases for the
 * UI. SetPointerOnUi must follow BeginFrame, since it refines the over-UI answer for that same
 * frame.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace tarmac {
namespace {
constexpr std::pair<Key, std::string_view> kKeyNames[] = {
    {Key::Space, "Space"},   {Key::LeftControl, "LeftControl"}, {Key::RightControl, "RightControl"},
    {Key::Escape, "Escape"}, {Key::Return, "Return"},           {Key::LeftArrow, "LeftArrow"},
    {Key::RightArrow, "RightArrow"},
};
}  // namespace

// Matching is exact and case-sensitive, so "space" gives nullopt. So does "Other", which has no
// row in the table.
std::optional<Key> KeyFromName(std::string_view name) {
  for (auto& [k, n] : kKeyNames)
    if (n == name) return k;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  for (auto& [k, n] : kKeyNames)
    if (k == key) return n;
  return "Other";
}

Input::Input() = default;
Input::~Input() = default;

void Input::PushPointer(PointerPhase phase, Vector2 p, bool overUi) {
  Event e;
  e.kind = Event::Kind::Pointer;
  e.phase = phase, e.position = p, e.overUi = overUi;
  pending_.push_back(e);
}

void Input::PushTouch(int id, PointerPhase phase, Vector2 p, bool overUi) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.phase = phase, e.position = p, e.overUi = overUi, e.touchId = id;
  pending_.push_back(e);
}

void Input::PushKey(Key key) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = key;
  pending_.push_back(e);
}

void Input::PushKeyUp(Key key) {
  Event e;
  e.kind = Event::Kind::KeyUp;
  e.key = key;
  pending_.push_back(e);
}

void Input::PushClick(std::uint64_t element) {
  Event e;
  e.kind = Event::Kind::Click;
  e.element = element;
  pending_.push_back(e);
}

void Input::SetScreenSize(Vector2 px) {
  // NaN fails the comparisons with zero and infinity fails isfinite, so a bad report leaves the
  // last good size in place.
  if (px.x > 0 && px.y > 0 && std::isfinite(px.x) && std::isfinite(px.y)) screenSize_ = px;
}

bool Input::GetKeyDown(Key key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool Input::GetKey(Key key) const {
  // The keysDown_ half covers a key pressed and released within one frame: its KeyUp has already
  // removed it from keysHeld_.
  return GetKeyDown(key) || std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

void Input::ApplyPointer(PointerPhase phase, Vector2 p, bool overUi) {
  // A non-finite position keeps the previous one, but the press or release still counts.
  if (std::isfinite(p.x) && std::isfinite(p.y)) position_ = p;
  lastOverUi_ = overUi;
  if (phase == PointerPhase::Down) {
    if (held_) return;  // already pressed
    held_ = down_ = true;
    uiEvents_.push_back({UiInputEvent::Kind::PointerDown, position_, 0});
  } else if (phase == PointerPhase::Up) {
    if (!held_) return;  // a release without a press
    held_ = false;
    up_ = true;
    uiEvents_.push_back({UiInputEvent::Kind::PointerUp, position_, 0});
  }
}

void Input::BeginFrame(std::int64_t frame) {
  frame_ = frame;
  // held_ is not reset here: a press lasts across frames until its Up arrives.
  down_ = up_ = false;
  keysDown_.clear();
  uiEvents_.clear();
  // Touches that ended last frame are gone; the rest carry on as held.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == PointerPhase::Up; });
  for (auto& t : touches_) t.phase = PointerPhase::Stationary;
  // Input pushed while this frame's events are handled (by a click, say) waits for the next frame.
  std::vector<Event> events = std::move(pending_);
  pending_.clear();
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Key:
        keysDown_.push_back(e.key);
        // A repeated press without a release marks the key as down again this frame but keeps one
        // held entry, so one KeyUp is enough to end it.
        if (std::find(keysHeld_.begin(), keysHeld_.end(), e.key) == keysHeld_.end()) keysHeld_.push_back(e.key);
        break;
      case Event::Kind::KeyUp: std::erase(keysHeld_, e.key); break;
      case Event::Kind::Click: uiEvents_.push_back({UiInputEvent::Kind::Click, position_, e.element}); break;
      case Event::Kind::Pointer: ApplyPointer(e.phase, e.position, e.overUi); break;
      case Event::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
        if (it == touches_.end()) {
          if (e.phase != PointerPhase::Down) break;  // news of a touch that never began
          it = touches_.insert(touches_.end(), Touch{e.touchId, e.phase, e.position, e.overUi});
        }
        it->phase = e.phase;
        it->position = e.position;
        it->overUi = e.overUi;
        // The first touch that goes down while the pointer is free drives the pointer.
        if (e.phase == PointerPhase::Down && primaryTouch_ < 0 && !held_) primaryTouch_ = e.touchId;
        if (e.touchId == primaryTouch_) {
          ApplyPointer(e.phase, e.position, e.overUi);
          // Adoption happens on a Down only, so once this is free a finger already resting does
          // not take over; the next new touch can, even later in this queue.
          if (e.phase == PointerPhase::Up) primaryTouch_ = -1;
        }
        break;
      }
    }
  }
  // A tap that began and ended this frame has held_ false but down_ and up_ true, so it can still
  // count as over the UI.
  overUi_ = (held_ || down_ || up_) && lastOverUi_;
}

void Input::SetPointerOnUi(bool onUi) { overUi_ = (held_ || down_ || up_) && (lastOverUi_ || onUi); }

}  // namespace tarmac
