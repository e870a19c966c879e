#include "airport/fleet/plane.h"

#include <string>

#include "airport/fleet/check_passability.h"
#include "platform/physics/collider.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kBoostRate = 45;     // per second while boosting
constexpr float kBoostEnd = 70;
constexpr float kDecayRate = 25;     // per second while decaying
constexpr float kDecayDelay = 0.3f;  // from a press frame to the start of the decay

constexpr float kTakeOffPitch = -30, kTakeOffPitchTime = 1, kTakeOffPause = 0.2f;
constexpr float kTakeOffHeight = 27, kTakeOffClimbTime = 1.5f, kTakeOffLevelTime = 1.5f;
constexpr float kLandPitch = 15, kLandPitchTime = 1, kLandPause = 0.3f;
constexpr float kLandHeight = 2, kLandDescentTime = 1.5f, kLandLevelTime = 0.5f;
}  // namespace

tarmac::RigidBody* Plane::Rb() {
  if (!rb) rb = tarmac::Ref<tarmac::RigidBody>(gameObject().GetComponentInChildren<tarmac::RigidBody>());
  return rb.Get();
}

void Plane::OnStart() { firstRot = transform().rotation(); }

// Its contacts end without exit reports: it starts from no volume when it comes back.
void Plane::OnDisable() { volumes.Clear(); }

void Plane::OnUpdate() {
  tarmac::Engine& engine = tarmac::Engine::Current();
  const float dt = engine.clock().deltaTime;
  transform().Translate(tarmac::Vector3::Forward() * (speed * dt));

  const tarmac::Input& input = engine.input();
  if (input.IsPointerOverUi()) return;

  // A held press re-arms the boost on every frame it lasts; each frame schedules its own decay.
  if (input.GetPointer() && !(isWaitingPlane && isSpawning)) {
    isIncreased = true;
    StartRoutine(SpeedDownCo());
  }
  if (isDecreased) {
    speed -= kDecayRate * dt;
    if (speed <= kCruiseSpeed) isDecreased = false;
  }
  if (isIncreased) {
    speed += kBoostRate * dt;
    if (speed >= kBoostEnd) isIncreased = false;
  }
}

tarmac::Routine Plane::SpeedDownCo() {
  co_await tarmac::WaitSeconds(kDecayDelay);
  isDecreased = true;
}

void Plane::TakeOff() { StartRoutine(TakeOffCo()); }

void Plane::Land() { StartRoutine(LandCo()); }

tarmac::Routine Plane::TakeOffCo() {
  const tarmac::Vector3 rest = firstRot.EulerAngles();
  tarmac::Tween::RotateLocal(gameObject(), {kTakeOffPitch, rest.y, rest.z}, kTakeOffPitchTime);
  co_await tarmac::WaitSeconds(kTakeOffPause);
  tarmac::Ref<tarmac::SceneObject> self(gameObject());
  tarmac::Tween::MoveY(gameObject(), kTakeOffHeight, kTakeOffClimbTime).OnComplete([self, rest] {
    tarmac::Tween::RotateLocal(self, rest, kTakeOffLevelTime);
  });
}

tarmac::Routine Plane::LandCo() {
  const tarmac::Vector3 rest = firstRot.EulerAngles();
  tarmac::Tween::RotateLocal(gameObject(), {kLandPitch, rest.y, rest.z}, kLandPitchTime);
  co_await tarmac::WaitSeconds(kLandPause);
  tarmac::Ref<tarmac::SceneObject> self(gameObject());
  tarmac::Tween::MoveY(gameObject(), kLandHeight, kLandDescentTime).OnComplete([self, rest] {
    tarmac::Tween::RotateLocal(self, rest, kLandLevelTime);
  });
}

CheckPassability* Plane::CrossingOf(tarmac::Collider& other) {
  const std::uint64_t id = other.InstanceId();
  for (const Volume& v : volumes.list)
    if (v.collider == id) return v.crossing.Get();
  // First seen (its enter report), or more volumes at once than kept: look it up.
  CheckPassability* crossing = other.gameObject().GetComponent<CheckPassability>();
  Volume* slot = nullptr;
  for (Volume& v : volumes.list)
    if (!slot && v.collider == 0) slot = &v;
  if (!slot) {
    slot = &volumes.list[volumes.next];
    volumes.next = static_cast<std::uint8_t>((volumes.next + 1) % volumes.list.size());
  }
  slot->collider = id;
  slot->crossing = tarmac::Ref<CheckPassability>(crossing);
  return crossing;
}

void Plane::Forget(const tarmac::Collider& other) {
  for (Volume& v : volumes.list)
    if (v.collider == other.InstanceId()) v = Volume{};
}

// Takes a free crossing and drives through it at cruise speed.
void Plane::ClaimCrossing(CheckPassability& c) {
  isPassingPlane = true;
  isWaitingPlane = false;
  speed = kCruiseSpeed;
  c.isavailable = false;
}

// Crossings: the first plane in claims a free crossing at cruise speed; later ones stop inside
// until it is free again, and the first whose stay rule runs then claims it.
void Plane::OnTriggerEnter(tarmac::Collider& other) {
  CheckPassability* c = CrossingOf(other);
  if (!c) return;
  if (c->isavailable) {
    ClaimCrossing(*c);
  } else if (!isPassingPlane) {
    isPassingPlane = false;
    isWaitingPlane = true;
    speed = 0;
  }
}

void Plane::OnTriggerStay(tarmac::Collider& other) {
  CheckPassability* c = CrossingOf(other);
  if (!c) return;
  if (c->isavailable) {
    ClaimCrossing(*c);
  } else if (isPassingPlane) {
    c->isavailable = false;
    speed = kCruiseSpeed;
    isWaitingPlane = false;
  } else if (isWaitingPlane) {
    c->isavailable = false;
    speed = 0;
  }
}

// Any plane leaving frees the crossing, the holder or not.
void Plane::OnTriggerExit(tarmac::Collider& other) {
  CheckPassability* c = CrossingOf(other);
  Forget(other);
  if (!c) return;
  if (isPassingPlane) {
    isPassingPlane = false;
    c->isavailable = true;
    tarmac::Log::Info({gameObject().name(), " passed ", other.gameObject().name()});
  } else {
    c->isavailable = true;
    speed = kCruiseSpeed;
    tarmac::Log::Info({gameObject().name(), " left ", other.gameObject().name(), " without passing"});
  }
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
      .Register<Plane>()
      .Field("speed", &Plane::speed)
      .Field("isPassingPlane", &Plane::isPassingPlane)
      .Field("isWaitingPlane", &Plane::isWaitingPlane)
      .Field("isSpawning", &Plane::isSpawning)
      .Field("planeLevel", &Plane::planeLevel)
      .Field("planeEarnValue", &Plane::planeEarnValue)
      .Field("trail1", &Plane::trail1)
      .Field("trail2", &Plane::trail2)
      .Op("TakeOff", &Plane::TakeOff)
      .Op("Land", &Plane::Land)
      .Done();
}  // namespace
