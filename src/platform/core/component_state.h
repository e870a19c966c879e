// Where a component is in its life, as one value. Only the engine's lifecycle (lifecycle.h)
// changes it, through one function that checks each change against IsAllowedTransition (an
// assertion in debug builds). When each step runs is written once, in engine.h.
//
//   New ─▶ AwaitingCreation ─▶ New            a creation batch holds it; it closes
//   New, AwaitingCreation ─▶ Created          creation step
//   Created ─▶ Enabling ─▶ Enabled            first enable step, then queued for a first frame
//   Enabling ─▶ Created                       disabled again inside that enable step
//   Enabled ─▶ DisabledBeforeStart ─▶ Enabled disabled and enabled again before the first frame
//   DisabledBeforeStart ─▶ Created            the first-frame step passed it by
//   Enabled ─▶ Started ◀─▶ Disabled           first-frame step; disabled and enabled later
//   any but Destroyed ─▶ Destroyed
//
//   if (c.lifecycleState() == tarmac::ComponentState::Started) ...
#pragma once

#include <cstdint>
#include <string_view>

namespace tarmac {

enum class ComponentState : std::uint8_t {
  New,                  // not created: outside a scene, or its object was never active
  AwaitingCreation,     // on an active object while a creation batch is open
  Created,              // creation step ran; quiet (object inactive or component disabled), never started
  Enabling,             // its first enable step is running; not yet queued for a first frame
  Enabled,              // enabled, waiting in the queue for its first-frame step
  DisabledBeforeStart,  // disabled before its first frame; its place in that queue is kept
  Started,              // enabled, first-frame step ran (per-frame steps run if it has them)
  Disabled,             // started, now quiet
  Destroyed,            // destroy step ran (if it was created); refs read as empty
};

constexpr std::string_view ComponentStateName(ComponentState s) {
  switch (s) {
    case ComponentState::New: return "New";
    case ComponentState::AwaitingCreation: return "AwaitingCreation";
    case ComponentState::Created: return "Created";
    case ComponentState::Enabling: return "Enabling";
    case ComponentState::Enabled: return "Enabled";
    case ComponentState::DisabledBeforeStart: return "DisabledBeforeStart";
    case ComponentState::Started: return "Started";
    case ComponentState::Disabled: return "Disabled";
    case ComponentState::Destroyed: return "Destroyed";
  }
  return "?";
}

// The enable step ran and the disable step has not.
constexpr bool IsLive(ComponentState s) {
  return s == ComponentState::Enabling || s == ComponentState::Enabled || s == ComponentState::Started;
}
// The creation step ran and the component is not destroyed.
constexpr bool IsCreated(ComponentState s) {
  return s != ComponentState::New && s != ComponentState::AwaitingCreation && s != ComponentState::Destroyed;
}

constexpr bool IsAllowedTransition(ComponentState from, ComponentState to) {
  using S = ComponentState;
  if (to == S::Destroyed) return from != S::Destroyed;
  switch (from) {
    case S::New: return to == S::AwaitingCreation || to == S::Created;
    case S::AwaitingCreation: return to == S::New || to == S::Created;
    case S::Created: return to == S::Enabling;
    case S::Enabling: return to == S::Enabled || to == S::Created;
    case S::Enabled: return to == S::Started || to == S::DisabledBeforeStart;
    case S::DisabledBeforeStart: return to == S::Enabled || to == S::Created;
    case S::Started: return to == S::Disabled;
    case S::Disabled: return to == S::Started;
    case S::Destroyed: return false;
  }
  return false;
}

}  // namespace tarmac
