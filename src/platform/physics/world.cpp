#include "platform/physics/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/broadphase.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/core/scene_object.h"

namespace tarmac {
namespace {

enum class BodyClass : std::uint8_t { Static, Kinematic, Dynamic };
enum class PairKind : std::uint8_t { None, Trigger, Collision };
enum class Phase { Enter, Stay, Exit };

constexpr int kMaxSubsteps = 8;
constexpr float kSubstep = 1.0f / 60.0f;
constexpr int kSolverIterations = 4;
constexpr size_t kBruteForceLimit = 32;

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One registered collider. Slots are in registration order (ids increase with the slot).
struct ColliderEntry {
  Collider* collider = nullptr;       // null once removed; the slot goes at the next compaction
  std::uint64_t id = 0;               // registration order; never reused
  // This step:
  const RigidBody* bodyPtr = nullptr; // the body (compared with, never read, while reporting)
  SceneObject* bodyObject = nullptr;  // the body's object when it is not the collider's own
  int body = -1;                      // slot in bodies_, or -1 for a static collider
};

// What the pair search reads of a collider each step, packed: 32 bytes.
struct Hot {
  Aabb bounds;
  std::int32_t turned = -1;  // a box not aligned with the world axes: its index in turned_
  BodyClass cls = BodyClass::Static;
  bool trigger = false;
  bool valid = false;        // a finite shape this step
  ShapeKind kind = ShapeKind::Box;
};

struct BodyEntry {
  RigidBody* body = nullptr;  // null once removed
  std::uint64_t id = 0;
  std::uint64_t seenStep = 0;
  bool kinematic = false;     // as read at the start of the step
  bool touched = false;       // a contact was resolved this step
  Vector3 impactVelocity;     // its velocity when it first touched something this step
  std::vector<int> colliders;  // this step, dynamic bodies: the collider slots moving with it
};

struct PairRecord {
  std::uint64_t a, b;  // collider ids: the owning side first
  int sa, sb;          // their slots
  PairKind kind;
};

bool Less(const PairRecord& x, const PairRecord& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

struct Report {
  PairKind kind;
  int sa, sb;
};

}  // namespace

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(PhysicsWorld& world) : world_(world) {}

  void Add(Collider& c) {
    if (c.slot_ >= 0) return;
    c.world_ = &world_;
    c.slot_ = static_cast<int>(entries_.size());
    entries_.push_back({&c, nextColliderId_++, nullptr, nullptr, -1});
  }
  void Remove(Collider& c) {
    if (c.slot_ < 0) return;
    entries_[c.slot_].collider = nullptr;
    c.slot_ = -1;
    c.world_ = nullptr;
    entriesDirty_ = true;
  }
  void Add(RigidBody& b) {
    if (b.slot_ >= 0) return;
    b.world_ = &world_;
    b.slot_ = static_cast<int>(bodies_.size());
    BodyEntry e;
    e.body = &b;
    e.id = nextBodyId_++;
    bodies_.push_back(std::move(e));
    bodyEpoch_++;
    if (b._movePosition || b._moveRotation) QueueMove(b);
  }
  void Remove(RigidBody& b) {
    if (b.slot_ < 0) return;
    std::erase(moves_, &b);
    bodies_[b.slot_].body = nullptr;
    b.slot_ = -1;
    b.world_ = nullptr;
    bodiesDirty_ = true;
    bodyEpoch_++;
  }
  void QueueMove(RigidBody& b) {
    if (std::find(moves_.begin(), moves_.end(), &b) == moves_.end()) moves_.push_back(&b);
  }

  void Step(float dt);
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

  BroadphaseMethod method_ = BroadphaseMethod::Grid;

  int ColliderCount() const {
    int n = 0;
    for (auto& e : entries_)
      if (e.collider) n++;
    return n;
  }
  int PairCount() const { return static_cast<int>(pairs_.size()); }

 private:
  void Compact();
  void ApplyMoves();
  void Gather();
  void ReadBody(int slot);
  void SimulateDynamics(float dt);
  void ResolveContacts();
  void Resolve(int s, int o, const Contact& c);
  void MoveBody(int bodySlot, Vector3 delta);
  void FindPairs();
  void OwnerCandidates(int b);
  void Diff();
  void DispatchAll(const std::vector<Report>& list, Phase phase);
  void Dispatch(const Report& r, Phase phase);
  bool DeliverSide(int self, int other, Phase phase, PairKind kind, const Collision* collision);
  bool Alive(const Report& r) const { return entries_[r.sa].collider && entries_[r.sb].collider; }
  SpatialGrid& KinematicGrid();
  WorldShape ShapeOf(int slot) const;
  bool Touching(int a, int b, PairKind kind) const;
  PairKind Classify(int a, int b) const;

  PhysicsWorld& world_;
  std::vector<ColliderEntry> entries_;
  std::vector<BodyEntry> bodies_;
  std::uint64_t nextColliderId_ = 1, nextBodyId_ = 1, bodyEpoch_ = 1, stepNo_ = 0;
  bool entriesDirty_ = false, bodiesDirty_ = false;
  bool stepping_ = false;
  std::vector<RigidBody*> moves_;  // bodies with a MovePosition or MoveRotation pending

  // This step: slots [0, gathered_) were gathered; colliders added during the reports wait.
  int gathered_ = 0;
  std::vector<Hot> hot_;
  std::vector<WorldShape> turned_;
  std::vector<int> statics_, kinematics_, dynamics_;  // valid collider slots by class
  std::vector<int> dynamicBodies_;
  std::vector<Aabb> scratchBounds_;
  SpatialGrid staticGrid_, kinematicGrid_, dynamicGrid_;
  bool kinematicGridBuilt_ = false;
  std::vector<int> candidates_;
  std::vector<int> remap_;

  std::vector<PairRecord> pairs_, newPairs_;
  std::vector<Report> enters_, stays_, exits_;
};

// ---------------------------------------------------------------- the step

void PhysicsWorldImpl::Step(float dt) {
  if (stepping_) {
    Log::Error("PhysicsWorld::Step called from inside a physics report; the call is ignored");
    return;
  }
  stepping_ = true;
  if (!(dt > 0)) dt = 0;  // also NaN
  Compact();
  ApplyMoves();
  Gather();
  SimulateDynamics(dt);
  FindPairs();
  Diff();
  pairs_.swap(newPairs_);
  DispatchAll(enters_, Phase::Enter);
  DispatchAll(stays_, Phase::Stay);
  DispatchAll(exits_, Phase::Exit);
  stepping_ = false;
}

void PhysicsWorldImpl::Compact() {
  if (entriesDirty_) {
    remap_.assign(entries_.size(), -1);
    int w = 0;
    for (int r = 0; r < static_cast<int>(entries_.size()); ++r) {
      if (!entries_[r].collider) continue;
      remap_[r] = w;
      if (w != r) entries_[w] = entries_[r];
      entries_[w].collider->slot_ = w;
      w++;
    }
    entries_.resize(w);
    // Pairs that lost a side end silently (see the header).
    std::erase_if(pairs_, [&](PairRecord& p) {
      p.sa = remap_[p.sa];
      p.sb = remap_[p.sb];
      return p.sa < 0 || p.sb < 0;
    });
    entriesDirty_ = false;
  }
  if (bodiesDirty_) {
    int w = 0;
    for (int r = 0; r < static_cast<int>(bodies_.size()); ++r) {
      if (!bodies_[r].body) continue;
      if (w != r) bodies_[w] = std::move(bodies_[r]);
      bodies_[w].body->slot_ = w;
      w++;
    }
    bodies_.resize(w);
    bodiesDirty_ = false;
  }
}

void PhysicsWorldImpl::ApplyMoves() {
  for (RigidBody* b : moves_) {
    if (b->_movePosition) b->transform().SetPosition(*b->_movePosition);
    if (b->_moveRotation) b->transform().SetRotation(*b->_moveRotation);
    b->_movePosition.reset();
    b->_moveRotation.reset();
  }
  moves_.clear();
}

void PhysicsWorldImpl::ReadBody(int slot) {
  BodyEntry& be = bodies_[slot];
  RigidBody& b = *be.body;
  be.seenStep = stepNo_;
  be.kinematic = b.isKinematic;
  be.colliders.clear();
  be.touched = false;
  if (!be.kinematic) dynamicBodies_.push_back(slot);
  else if (b._hasForces) b.ClearForces();  // kinematic bodies ignore forces
}

void PhysicsWorldImpl::Gather() {
  gathered_ = static_cast<int>(entries_.size());
  stepNo_++;
  hot_.resize(static_cast<size_t>(gathered_));
  turned_.clear();
  statics_.clear();
  kinematics_.clear();
  dynamics_.clear();
  dynamicBodies_.clear();
  scratchBounds_.clear();
  kinematicGridBuilt_ = false;
  WorldShape shape;
  for (int s = 0; s < gathered_; ++s) {
    ColliderEntry& e = entries_[s];
    Collider& c = *e.collider;
    Hot& h = hot_[s];
    const Collider::BodyLink& link = c.CachedBody(bodyEpoch_);
    bool linked = link.body && link.slot >= 0 && link.slot < static_cast<int>(bodies_.size()) &&
                  bodies_[link.slot].body == link.body;
    e.body = linked ? link.slot : -1;
    e.bodyPtr = linked ? link.body : nullptr;
    e.bodyObject = linked ? link.object : nullptr;
    // Each body is read once per step, next to its first collider (the two sit close in memory).
    if (linked && bodies_[e.body].seenStep != stepNo_) ReadBody(e.body);
    h.cls = e.body < 0 ? BodyClass::Static : (bodies_[e.body].kinematic ? BodyClass::Kinematic : BodyClass::Dynamic);
    h.trigger = c.isTrigger;
    c.ComputeWorldShape(shape);
    h.bounds = shape.bounds;
    h.kind = shape.kind;
    h.turned = -1;
    h.valid = shape.bounds.IsFinite();
    if (!h.valid) continue;
    if (shape.kind == ShapeKind::Box && !shape.axisAligned) {
      h.turned = static_cast<std::int32_t>(turned_.size());
      turned_.push_back(shape);
    }
    switch (h.cls) {
      case BodyClass::Static:
        statics_.push_back(s);
        scratchBounds_.push_back(h.bounds);
        break;
      case BodyClass::Kinematic: kinematics_.push_back(s); break;
      case BodyClass::Dynamic:
        dynamics_.push_back(s);
        bodies_[e.body].colliders.push_back(s);
        break;
    }
  }
  // Bodies without colliders still fall and move.
  for (int i = 0; i < static_cast<int>(bodies_.size()); ++i)
    if (bodies_[i].seenStep != stepNo_) ReadBody(i);
  std::sort(dynamicBodies_.begin(), dynamicBodies_.end());
  if (method_ == BroadphaseMethod::Grid) staticGrid_.Build(scratchBounds_);
}

// The full shape: rebuilt from the bounds for spheres and world-aligned boxes.
WorldShape PhysicsWorldImpl::ShapeOf(int slot) const {
  const Hot& h = hot_[slot];
  if (h.turned >= 0) return turned_[h.turned];
  Vector3 c = (h.bounds.min + h.bounds.max) * 0.5f;
  Vector3 half = (h.bounds.max - h.bounds.min) * 0.5f;
  if (h.kind == ShapeKind::Sphere) return MakeSphere(c, half.x);
  return MakeBox(c, Quaternion::Identity(), half);
}

SpatialGrid& PhysicsWorldImpl::KinematicGrid() {
  if (!kinematicGridBuilt_) {
    scratchBounds_.clear();
    for (int s : kinematics_) scratchBounds_.push_back(hot_[s].bounds);
    kinematicGrid_.Build(scratchBounds_);
    kinematicGridBuilt_ = true;
  }
  return kinematicGrid_;
}

// ---------------------------------------------------------------- dynamics

void PhysicsWorldImpl::MoveBody(int bodySlot, Vector3 delta) {
  BodyEntry& be = bodies_[bodySlot];
  Transform& t = be.body->transform();
  t.SetPosition(t.position() + delta);
  for (int s : be.colliders) {
    Hot& h = hot_[s];
    h.bounds.min += delta;
    h.bounds.max += delta;
    if (h.turned >= 0) turned_[h.turned].Translate(delta);
  }
}

void PhysicsWorldImpl::SimulateDynamics(float dt) {
  if (dt > 0 && !dynamicBodies_.empty()) {
    int n = std::clamp(static_cast<int>(std::ceil(dt / kSubstep - 1e-3f)), 1, kMaxSubsteps);
    float h = dt / static_cast<float>(n);
    for (int sub = 0; sub < n; ++sub) {
      for (int bs : dynamicBodies_) {
        RigidBody& b = *bodies_[bs].body;
        Vector3 v = b.velocity;
        if (sub == 0) v += b._velocityChange;
        v += (b._acceleration + (b.useGravity ? world_.gravity : Vector3{})) * h;
        if (!IsFinite(v)) v = {};  // a broken velocity would carry the body to infinity
        b.velocity = v;
        MoveBody(bs, v * h);
      }
      ResolveContacts();
    }
  }
  for (int bs : dynamicBodies_) {
    BodyEntry& be = bodies_[bs];
    be.body->ClearForces();
    if (!be.touched) be.impactVelocity = be.body->velocity;
  }
}

void PhysicsWorldImpl::ResolveContacts() {
  if (dynamics_.empty()) return;
  for (int iter = 0; iter < kSolverIterations; ++iter) {
    for (int s : dynamics_) {
      if (hot_[s].trigger) continue;
      candidates_.clear();
      Aabb q = hot_[s].bounds.Inflated(world_.contactOffset);
      auto solid = [&](int o) {
        if (!hot_[o].trigger) candidates_.push_back(o);
      };
      if (method_ == BroadphaseMethod::Grid) {
        staticGrid_.Query(q, [&](int m) { solid(statics_[m]); });
      } else {
        for (int o : statics_)
          if (hot_[o].bounds.Overlaps(q)) solid(o);
      }
      if (kinematics_.size() <= kBruteForceLimit || method_ == BroadphaseMethod::AllPairs) {
        for (int o : kinematics_)
          if (hot_[o].bounds.Overlaps(q)) solid(o);
      } else {
        KinematicGrid().Query(q, [&](int m) { solid(kinematics_[m]); });
      }
      for (int o : dynamics_)
        if (o > s && entries_[o].body != entries_[s].body && hot_[o].bounds.Overlaps(q)) solid(o);
      std::sort(candidates_.begin(), candidates_.end());
      for (int o : candidates_) {
        Contact c;
        if (FindContact(ShapeOf(s), ShapeOf(o), 0, c) && c.depth > 0) Resolve(s, o, c);
      }
    }
  }
}

// `c.normal` points from s towards o.
void PhysicsWorldImpl::Resolve(int s, int o, const Contact& c) {
  BodyEntry& A = bodies_[entries_[s].body];
  BodyEntry* B = hot_[o].cls == BodyClass::Dynamic ? &bodies_[entries_[o].body] : nullptr;
  RigidBody& a = *A.body;
  float invA = 1.0f / a.EffectiveMass();
  float invB = B ? 1.0f / B->body->EffectiveMass() : 0.0f;
  float sum = invA + invB;
  Vector3 n = -c.normal;  // from o towards s
  if (!A.touched) A.touched = true, A.impactVelocity = a.velocity;
  if (B && !B->touched) B->touched = true, B->impactVelocity = B->body->velocity;

  MoveBody(entries_[s].body, n * (c.depth * invA / sum));
  if (B) MoveBody(entries_[o].body, n * (-c.depth * invB / sum));

  Vector3 vb = B ? B->body->velocity : Vector3{};
  Vector3 rel = a.velocity - vb;
  float vn = Vector3::Dot(rel, n);
  if (vn >= 0) return;  // already separating
  float j = -vn / sum;  // no bounce
  a.velocity += n * (j * invA);
  if (B) B->body->velocity -= n * (j * invB);
  Vector3 tangent = rel - n * vn;
  float lt = tangent.Magnitude();
  if (lt > 1e-6f) {
    float jt = std::min(world_.friction * j, lt / sum);
    Vector3 dir = tangent / lt;
    a.velocity -= dir * (jt * invA);
    if (B) B->body->velocity += dir * (jt * invB);
  }
}

// ---------------------------------------------------------------- pairs

PairKind PhysicsWorldImpl::Classify(int a, int b) const {
  const Hot& x = hot_[a];
  const Hot& y = hot_[b];
  if (x.cls != BodyClass::Static && entries_[a].body == entries_[b].body) return PairKind::None;
  bool trigger = x.trigger || y.trigger;
  if (x.cls != BodyClass::Dynamic && y.cls != BodyClass::Dynamic) {
    if (x.cls == y.cls) return PairKind::None;  // two static colliders, or two kinematic bodies
    return trigger ? PairKind::Trigger : PairKind::None;
  }
  return trigger ? PairKind::Trigger : PairKind::Collision;
}

bool PhysicsWorldImpl::Touching(int a, int b, PairKind kind) const {
  const Hot& x = hot_[a];
  const Hot& y = hot_[b];
  if (kind == PairKind::Trigger) {
    if (!x.bounds.Overlaps(y.bounds)) return false;
    bool exactA = x.kind == ShapeKind::Box && x.turned < 0, exactB = y.kind == ShapeKind::Box && y.turned < 0;
    if (exactA && exactB) return true;  // the bounds are the boxes
    return Overlap(ShapeOf(a), ShapeOf(b));
  }
  Contact c;
  return FindContact(ShapeOf(a), ShapeOf(b), world_.contactOffset, c);
}

// Fills candidates_ with the slots `b` owns a pair with, in slot order: every static collider
// it overlaps, and the bodies registered after it that it may pair with.
void PhysicsWorldImpl::OwnerCandidates(int b) {
  const Hot& e = hot_[b];
  Aabb q = e.bounds.Inflated(world_.contactOffset);
  bool grid = method_ == BroadphaseMethod::Grid;
  bool solidKinematic = e.cls == BodyClass::Kinematic && !e.trigger;
  auto staticHit = [&](int o) {
    if (solidKinematic && !hot_[o].trigger) return;  // cannot report
    candidates_.push_back(o);
  };
  if (grid) {
    staticGrid_.Query(q, [&](int m) { staticHit(statics_[m]); });
  } else {
    for (int o : statics_)
      if (hot_[o].bounds.Overlaps(q)) staticHit(o);
  }
  if (!dynamics_.empty()) {
    if (grid) {
      dynamicGrid_.Query(q, [&](int m) {
        int o = dynamics_[m];
        if (o > b) candidates_.push_back(o);
      });
    } else {
      for (int o : dynamics_)
        if (o > b && hot_[o].bounds.Overlaps(q)) candidates_.push_back(o);
    }
    if (e.cls == BodyClass::Dynamic) {
      if (grid && kinematics_.size() > kBruteForceLimit) {
        KinematicGrid().Query(q, [&](int m) {
          int o = kinematics_[m];
          if (o > b) candidates_.push_back(o);
        });
      } else {
        for (int o : kinematics_)
          if (o > b && hot_[o].bounds.Overlaps(q)) candidates_.push_back(o);
      }
    }
  }
  // Small lists: an insertion sort keeps the pair order without a library call.
  for (size_t i = 1; i < candidates_.size(); ++i) {
    int v = candidates_[i];
    size_t j = i;
    for (; j > 0 && candidates_[j - 1] > v; --j) candidates_[j] = candidates_[j - 1];
    candidates_[j] = v;
  }
}

void PhysicsWorldImpl::FindPairs() {
  newPairs_.clear();
  if (!dynamics_.empty() && method_ == BroadphaseMethod::Grid) {
    scratchBounds_.clear();
    for (int s : dynamics_) scratchBounds_.push_back(hot_[s].bounds);
    dynamicGrid_.Build(scratchBounds_);
  }
  for (int b = 0; b < gathered_; ++b) {
    const Hot& e = hot_[b];
    if (!e.valid || e.cls == BodyClass::Static) continue;
    candidates_.clear();
    OwnerCandidates(b);
    for (int o : candidates_) {
      PairKind kind = Classify(b, o);
      if (kind == PairKind::None || !Touching(b, o, kind)) continue;
      newPairs_.push_back({entries_[b].id, entries_[o].id, b, o, kind});
    }
  }
}

void PhysicsWorldImpl::Diff() {
  enters_.clear();
  stays_.clear();
  exits_.clear();
  size_t i = 0, j = 0;
  const auto& old = pairs_;
  const auto& now = newPairs_;
  while (i < old.size() || j < now.size()) {
    if (j == now.size() || (i < old.size() && Less(old[i], now[j]))) {
      if (old[i].kind == PairKind::Trigger) exits_.push_back({old[i].kind, old[i].sa, old[i].sb});
      i++;
    } else if (i == old.size() || Less(now[j], old[i])) {
      enters_.push_back({now[j].kind, now[j].sa, now[j].sb});
      j++;
    } else {
      if (old[i].kind == now[j].kind) {
        if (now[j].kind == PairKind::Trigger) stays_.push_back({now[j].kind, now[j].sa, now[j].sb});
      } else {
        // The pair changed between trigger and solid: the old contact ends, a new one begins.
        if (old[i].kind == PairKind::Trigger) exits_.push_back({old[i].kind, old[i].sa, old[i].sb});
        enters_.push_back({now[j].kind, now[j].sa, now[j].sb});
      }
      i++;
      j++;
    }
  }
}

// ---------------------------------------------------------------- reports

void PhysicsWorldImpl::DispatchAll(const std::vector<Report>& list, Phase phase) {
  for (const Report& r : list) Dispatch(r, phase);
}

bool PhysicsWorldImpl::DeliverSide(int self, int other, Phase phase, PairKind kind, const Collision* collision) {
  auto alive = [&] { return entries_[self].collider && entries_[other].collider; };
  // The collider and its body have no report steps of their own: skip them unread.
  const Component* own = entries_[self].collider;
  const Component* body = entries_[self].bodyPtr;
  int bs = entries_[self].body;
  auto deliverTo = [&](SceneObject& obj) {
    // Index loop: a report may add or remove components of this object.
    for (size_t i = 0; i < obj.components().size(); ++i) {
      Component* c = obj.components()[i].get();
      if (c == own || c == body || !c->IsActiveAndEnabled()) continue;
      Collider& o = *entries_[other].collider;
      if (kind == PairKind::Collision) c->OnCollisionEnter(*collision);
      else if (phase == Phase::Enter) c->OnTriggerEnter(o);
      else if (phase == Phase::Stay) c->OnTriggerStay(o);
      else c->OnTriggerExit(o);
      if (!alive()) return false;
    }
    return true;
  };
  if (!alive()) return false;
  if (!deliverTo(entries_[self].collider->gameObject())) return false;
  // The body's object hears of its child colliders' contacts too (while the body lives).
  if (SceneObject* bodyObj = entries_[self].bodyObject; bodyObj && bodies_[bs].body)
    if (!deliverTo(*bodyObj)) return false;
  return true;
}

void PhysicsWorldImpl::Dispatch(const Report& r, Phase phase) {
  if (!Alive(r)) return;
  if (r.kind == PairKind::Trigger) {
    if (DeliverSide(r.sa, r.sb, phase, r.kind, nullptr)) DeliverSide(r.sb, r.sa, phase, r.kind, nullptr);
    return;
  }
  // Collision enter: each side hears about the other.
  Contact c;
  if (!FindContact(ShapeOf(r.sa), ShapeOf(r.sb), world_.contactOffset * 2, c)) c = {};
  auto bodyOf = [&](int s) -> const BodyEntry* {
    int b = entries_[s].body;
    return b >= 0 && bodies_[b].body ? &bodies_[b] : nullptr;
  };
  auto describe = [&](int self, int other, Vector3 normalTowardsSelf) {
    Collision col;
    col.collider = entries_[other].collider;
    const BodyEntry* ob = bodyOf(other);
    const BodyEntry* sb = bodyOf(self);
    col.rigidbody = ob ? ob->body : nullptr;
    col.gameObject = &col.collider->gameObject();
    auto velocity = [](const BodyEntry* b) { return b && !b->kinematic ? b->impactVelocity : Vector3{}; };
    col.relativeVelocity = velocity(ob) - velocity(sb);
    col.contact = {c.point, normalTowardsSelf, -c.depth};
    return col;
  };
  Collision forA = describe(r.sa, r.sb, -c.normal);
  if (!DeliverSide(r.sa, r.sb, phase, r.kind, &forA) || !Alive(r)) return;
  Collision forB = describe(r.sb, r.sa, c.normal);
  DeliverSide(r.sb, r.sa, phase, r.kind, &forB);
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(const Ray& ray, float maxDistance) const {
  Vector3 dir = ray.direction.Normalized();
  if (dir.SqrMagnitude() == 0 || !IsFinite(ray.origin) || !(maxDistance >= 0)) return std::nullopt;
  float best = maxDistance;
  int bestSlot = -1;
  Vector3 bestNormal;
  WorldShape shape;
  for (int s = 0; s < static_cast<int>(entries_.size()); ++s) {
    Collider* c = entries_[s].collider;
    if (!c) continue;
    c->ComputeWorldShape(shape);
    if (!shape.bounds.IsFinite()) continue;
    float t;
    Vector3 n;
    if (RayIntersect(shape, ray.origin, dir, t, n) && t <= best && (bestSlot < 0 || t < best)) {
      best = t;
      bestSlot = s;
      bestNormal = n;
    }
  }
  if (bestSlot < 0) return std::nullopt;
  RaycastHit hit;
  hit.distance = best;
  hit.point = ray.origin + dir * best;
  hit.normal = bestNormal;
  hit.collider = Ref<Collider>(entries_[bestSlot].collider);
  return hit;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<PhysicsWorldImpl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
void PhysicsWorld::Add(Collider& c) { impl_->Add(c); }
void PhysicsWorld::Remove(Collider& c) { impl_->Remove(c); }
void PhysicsWorld::Add(RigidBody& b) { impl_->Add(b); }
void PhysicsWorld::Remove(RigidBody& b) { impl_->Remove(b); }
void PhysicsWorld::QueueMove(RigidBody& b) { impl_->QueueMove(b); }
int PhysicsWorld::ColliderCount() const { return impl_->ColliderCount(); }
int PhysicsWorld::PairCount() const { return impl_->PairCount(); }
void PhysicsWorld::SetBroadphaseMethod(BroadphaseMethod m) { impl_->method_ = m; }
BroadphaseMethod PhysicsWorld::broadphaseMethod() const { return impl_->method_; }

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance) const {
  return impl_->Raycast(ray, maxDistance);
}

}  // namespace tarmac
