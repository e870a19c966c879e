/*
 * Flies the circuit as a ring of six steps: OnStart calls the first, each step starts one tween,
 * and that tween's completion calls the next, with Land leading back to TakeOff. No step counter
 * is kept; each step works out its target from the transform as the previous one left it.
 */
#include "airport/fleet/helicopter.h"

#include "platform/core/component_registry.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kLift = 25, kLiftTime = 4;        // take-off and landing: height and seconds
constexpr float kTilt = 30, kTiltTime = 1;         // nose down for the flight, and back level
constexpr float kForward = 200, kForwardTime = 9;  // the straight flight
constexpr float kBackStartZ = -200, kBackEndZ = -200 + 210, kBackTime = 9;
}  // namespace

void Hellicopter::OnStart() { TakeOff(); }

namespace {
// Each step chains the next one; a destroyed helicopter ends its tween and so the circuit.
tarmac::TweenAction Then(Hellicopter& h, void (Hellicopter::*step)()) {
  // Captures a Ref instead of a plain pointer because the callback runs seconds later, when the
  // helicopter may be gone; Get then gives null and no further step starts.
  return [self = tarmac::Ref<Hellicopter>(&h), step] {
    if (Hellicopter* x = self.Get()) (x->*step)();
  };
}
}  // namespace

void Hellicopter::TakeOff() {
  tarmac::Tween::MoveY(gameObject(), transform().position().y + kLift, kLiftTime)
      .SetEase(tarmac::Ease::InOutCubic)
      .OnComplete(Then(*this, &Hellicopter::RotationChanged));
}

void Hellicopter::RotationChanged() {
  const tarmac::Vector3 e = transform().eulerAngles();
  tarmac::Tween::Rotate(gameObject(), {e.x + kTilt, e.y, e.z}, kTiltTime).OnComplete(Then(*this, &Hellicopter::MoveForward));
}

void Hellicopter::MoveForward() {
  // Relative to the current z, so the first lap depends on where the scene puts the helicopter;
  // later laps start at z = 10 and end at 210.
  tarmac::Tween::MoveZ(gameObject(), transform().position().z + kForward, kForwardTime)
      .OnComplete(Then(*this, &Hellicopter::MoveBack));
}

void Hellicopter::MoveBack() {
  const tarmac::Vector3 p = transform().position();
  transform().SetPosition({p.x, p.y, kBackStartZ});
  tarmac::Tween::MoveZ(gameObject(), kBackEndZ, kBackTime).OnComplete(Then(*this, &Hellicopter::RotationFixed));
}

void Hellicopter::RotationFixed() {
  const tarmac::Vector3 e = transform().eulerAngles();
  // Pitch is set to 0, not reduced by kTilt, so tilt cannot build up from lap to lap.
  tarmac::Tween::Rotate(gameObject(), {0, e.y, e.z}, kTiltTime).OnComplete(Then(*this, &Hellicopter::Land));
}

void Hellicopter::Land() {
  // Subtracts the same kLift that TakeOff added, so a start at y = 2 rises to 27 and returns to 2.
  tarmac::Tween::MoveY(gameObject(), transform().position().y - kLift, kLiftTime)
      .SetEase(tarmac::Ease::InOutCubic)
      .OnComplete(Then(*this, &Hellicopter::TakeOff));
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<Hellicopter>()
                            .Field("LandPoint", &Hellicopter::LandPoint)
                            .Op("TakeOff", &Hellicopter::TakeOff)
                            .Op("RotationChanged", &Hellicopter::RotationChanged)
                            .Op("MoveForward", &Hellicopter::MoveForward)
                            .Op("MoveBack", &Hellicopter::MoveBack)
                            .Op("RotationFixed", &Hellicopter::RotationFixed)
                            .Op("Land", &Hellicopter::Land)
                            .Done();
}  // namespace
