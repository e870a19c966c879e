#include "airport/fleet/propeller.h"

#include "platform/core/component_registry.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kTurnSeconds = 0.02f;  // one full turn: 50 turns a second
}  // namespace

void Propeller::OnStart() {
  // Incremental loops continue each turn from where the last one ended, so the spin never drifts.
  tarmac::Tween::TurnLocal(gameObject(), tarmac::Vector3{0, 0, 1}, 360, kTurnSeconds)
      .SetEase(tarmac::Ease::Linear)
      .SetLoops(-1, tarmac::LoopType::Incremental);
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global().Register<Propeller>().Done();
}  // namespace
