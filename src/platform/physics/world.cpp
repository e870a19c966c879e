#include "platform/physics/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"

namespace tarmac {
namespace {

enum class BodyClass : std::uint8_t { Static, Kinematic, Dynamic };
enum class PairKind : std::uint8_t { None, Trigger, Collision };
enum class Phase { Enter, Stay, Exit };

constexpr int kMaxSubsteps = 8;
constexpr float kSubstep = 1.0f / 60.0f;
constexpr int kSolverIterations = 4;
constexpr size_t kBruteForceLimit = 32;
// A body keeps the static colliders around it for as long as its bounds stay inside its
// gathering box: its bounds grown on every side by a quarter of their larger ground extent (at
// least kMinMargin), and stretched along its motion since the last gathering by kLookAhead
// steps' worth, so that a body driving along is looked up in the grid every dozen steps or so.
constexpr float kMarginPerExtent = 0.25f;
constexpr float kMinMargin = 0.5f;
constexpr float kLookAhead = 16;
constexpr size_t kCandidatesHeadroom = 64;  // room a new list of static candidates may need

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Aabb::IsFinite without branches: x - x is 0 for a finite x, NaN for infinities and NaN.
bool Finite(const Aabb& b) {
  return (b.min.x - b.min.x) + (b.min.y - b.min.y) + (b.min.z - b.min.z) + (b.max.x - b.max.x) +
             (b.max.y - b.max.y) + (b.max.z - b.max.z) ==
         0;
}

bool Contains(const Aabb& outer, const Aabb& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// One registered collider. Slots are in registration order (compaction keeps the order). What
// the step derived from the collider, and from what, is kept here between steps.
struct ColliderEntry {
  Collider* collider = nullptr;     // null once removed; the slot goes at the next compaction
  SceneObject* object = nullptr;    // the collider's object
  // The rigid body it belongs to, found again when `linked` is cleared (a body came or went
  // in its hierarchy, or the bodies were renumbered) or its parents changed.
  SceneObject* bodyObject = nullptr;   // the body's object when it is not the collider's own
  int body = -1;                       // slot in bodies_, or -1 for a static collider
  bool linked = false;
  std::uint64_t parentVersion = 0;  // of the transform, when the body was found
  // The shape in hot_ (and shapes_) was worked out from this transform version and these fields.
  std::uint64_t shapeVersion = 0;   // 0: not worked out
  Vector3 center, size;             // size.x: the radius of a sphere
};

// Beside each entry, read only when the shape is worked out again: the world rotation and scale
// it was worked out with, which give the offset from the object's position to the shape's centre
// and the extent of its bounds.
struct Pose {
  bool known = false;
  Quaternion rotation;
  Vector3 scale, offset, extent;
};

// The pair search's cache for a body: the static colliders whose bounds overlap `gather`,
// candidates_[first, first + count), valid while the static grid is the one of `gridEpoch`.
struct Gathered {
  Aabb gather;
  Vector3 centre;           // of the query box when it was gathered
  std::uint32_t first = 0, count = 0;
  std::uint64_t gridEpoch = 0;
  std::uint64_t step = 0;   // when it was gathered
};

// What the pair search reads of a collider each step, packed: 32 bytes.
struct Hot {
  Aabb bounds;
  bool turned = false;  // a box not aligned with the world axes: its full shape is in shapes_
  BodyClass cls = BodyClass::Static;
  bool trigger = false;
  bool valid = false;   // a finite shape
  ShapeKind kind = ShapeKind::Box;
  bool exact = false;   // a box aligned with the world axes: the bounds are the shape
};

struct BodyEntry {
  RigidBody* body = nullptr;  // null once removed
  std::uint64_t seenStep = 0;
  bool kinematic = false;     // as read at the start of the step
  bool touched = false;       // a contact was resolved this step
  Vector3 impactVelocity;     // its velocity when it first touched something this step
  std::vector<int> colliders;  // this step, dynamic bodies: the collider slots moving with it
};

// Slots are in registration order and compaction keeps that order, so pairs sort by slot.
struct PairRecord {
  int sa, sb;  // collider slots: the owning side first
  PairKind kind;
};

bool Less(const PairRecord& x, const PairRecord& y) { return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb; }

struct Report {
  PairKind kind;
  int sa, sb;
};

constexpr std::uint8_t ReportBit(Phase phase, PairKind kind) {
  if (kind == PairKind::Collision) return kCollisionEnterReport;
  switch (phase) {
    case Phase::Enter: return kTriggerEnterReport;
    case Phase::Stay: return kTriggerStayReport;
    case Phase::Exit: return kTriggerExitReport;
  }
  return 0;
}

}  // namespace

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(PhysicsWorld& world) : world_(world) {}

  void Add(Collider& c) {
    if (c.slot_ >= 0) return;
    c.world_ = &world_;
    c.slot_ = static_cast<int>(entries_.size());
    ColliderEntry e;
    e.collider = &c;
    e.object = &c.gameObject();
    entries_.push_back(e);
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
    bodies_.push_back(std::move(e));
    Unlink(b);
    if (b._movePosition || b._moveRotation) QueueMove(b);
  }
  void Remove(RigidBody& b) {
    if (b.slot_ < 0) return;
    std::erase(moves_, &b);
    bodies_[b.slot_].body = nullptr;
    b.slot_ = -1;
    b.world_ = nullptr;
    bodiesDirty_ = true;
    Unlink(b);
  }
  void QueueMove(RigidBody& b) {
    if (std::find(moves_.begin(), moves_.end(), &b) == moves_.end()) moves_.push_back(&b);
  }

  void Step(float dt);
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

  void SetMethod(BroadphaseMethod m) {
    if (m == method_) return;
    method_ = m;
    staticsDirty_ = true;
  }
  BroadphaseMethod method_ = BroadphaseMethod::Grid;

  int ColliderCount() const {
    int n = 0;
    for (auto& e : entries_)
      if (e.collider) n++;
    return n;
  }
  int PairCount() const { return static_cast<int>(pairs_.size()); }

 private:
  void Unlink(RigidBody& b);
  void Compact();
  void ApplyMoves();
  void Gather();
  void Link(ColliderEntry& e);
  void ReadBody(int slot);
  void Reshape(int slot, ColliderEntry& e, const Collider& c, Vector3 size, std::uint64_t version);
  [[gnu::always_inline]] inline void MoveShape(int slot, ColliderEntry& e, Vector3 position, std::uint64_t version);
  void SimulateDynamics(float dt);
  void ResolveContacts();
  void Resolve(int s, int o, const Contact& c);
  void MoveBody(int bodySlot, Vector3 delta);
  void FindPairs();
  void OwnerCandidates(int b);
  void StaticCandidates(int b, bool triggersOnly);
  void Regather(int b, const Aabb& q);
  [[gnu::always_inline]] inline void KinematicPairs(int b);
  void CompactCandidates();
  void Diff();
  template <Phase P>
  void DispatchAll(const std::vector<Report>& list);
  void DispatchCollision(const Report& r);
  template <class Call>
  [[gnu::always_inline]] inline bool DeliverSide(int self, int other, std::uint8_t bit, const Call& call);
  template <class Call>
  [[gnu::always_inline]] inline bool DeliverTo(SceneObject& obj, int self, int other, std::uint8_t bit, const Call& call);
  bool Alive(const Report& r) const { return entries_[r.sa].collider && entries_[r.sb].collider; }
  SpatialGrid& KinematicGrid();
  WorldShape ShapeOf(int slot) const;
  bool Touching(int a, int b, PairKind kind) const;
  PairKind Classify(int a, int b) const;

  PhysicsWorld& world_;
  std::vector<ColliderEntry> entries_;
  std::vector<BodyEntry> bodies_;
  std::uint64_t stepNo_ = 0;
  bool entriesDirty_ = false, bodiesDirty_ = false;
  bool stepping_ = false;
  std::vector<RigidBody*> moves_;  // bodies with a MovePosition or MoveRotation pending

  // Kept between steps, by collider slot: slots [0, gathered_) were gathered by the last step;
  // colliders added during the reports wait for the next.
  int gathered_ = 0;
  std::vector<Hot> hot_;
  std::vector<Pose> poses_;
  std::vector<WorldShape> shapes_;  // the full shape of turned boxes (hot_[s].turned)
  // The static colliders and their grid, rebuilt only when one of them changed.
  std::vector<int> statics_;
  SpatialGrid staticGrid_;
  bool staticsDirty_ = true;
  std::uint64_t gridEpoch_ = 1;
  std::vector<Gathered> near_;  // by slot: bodies only
  std::vector<int> candidates_;      // the bodies' static candidates (Gathered::first)
  std::vector<int> spareCandidates_;  // where CompactCandidates moves them
  std::size_t liveCandidates_ = 0;   // of candidates_, how many are still referred to
  // This step:
  std::vector<int> kinematics_, dynamics_;  // valid collider slots by class
  std::vector<int> dynamicBodies_;
  std::vector<Aabb> scratchBounds_;
  SpatialGrid kinematicGrid_, dynamicGrid_;
  bool kinematicGridBuilt_ = false;
  std::vector<int> found_;  // candidates of one owner
  std::vector<int> remap_;

  std::vector<PairRecord> pairs_, newPairs_;
  std::vector<Report> enters_, stays_, exits_;
};

// ---------------------------------------------------------------- bodies and links

// A body came or went: the colliders on its object and below it belong to another body now.
void PhysicsWorldImpl::Unlink(RigidBody& b) {
  b.gameObject().ForEachInHierarchy([&](SceneObject& o) {
    for (auto& comp : o.components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == &world_ && c->slot_ >= 0)
        entries_[c->slot_].linked = false;
  });
}

void PhysicsWorldImpl::Link(ColliderEntry& e) {
  RigidBody* rb = e.collider->attachedRigidbody();
  bool ok = rb && rb->world_ == &world_ && rb->slot_ >= 0;
  e.body = ok ? rb->slot_ : -1;
  e.bodyObject = ok && &rb->gameObject() != e.object ? &rb->gameObject() : nullptr;
  e.parentVersion = e.object->transform().parentVersion();
  e.linked = true;
}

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
  DispatchAll<Phase::Enter>(enters_);
  DispatchAll<Phase::Stay>(stays_);
  DispatchAll<Phase::Exit>(exits_);
  stepping_ = false;
}

void PhysicsWorldImpl::Compact() {
  if (entriesDirty_) {
    remap_.assign(entries_.size(), -1);
    int w = 0;
    for (int r = 0; r < static_cast<int>(entries_.size()); ++r) {
      if (!entries_[r].collider) continue;
      remap_[r] = w;
      if (w != r) {
        entries_[w] = entries_[r];
        if (r < gathered_) {
          hot_[w] = hot_[r];
          poses_[w] = poses_[r];
          if (hot_[w].turned) shapes_[w] = shapes_[r];
          near_[w] = near_[r];
        }
      }
      entries_[w].collider->slot_ = w;
      w++;
    }
    entries_.resize(w);
    int kept = 0;
    for (int r = 0; r < gathered_; ++r) kept += remap_[r] >= 0;
    gathered_ = kept;  // the slots gathered last step come first, in order
    // Pairs that lost a side end silently (see the header).
    std::erase_if(pairs_, [&](PairRecord& p) {
      p.sa = remap_[p.sa];
      p.sb = remap_[p.sb];
      return p.sa < 0 || p.sb < 0;
    });
    entriesDirty_ = false;
    staticsDirty_ = true;  // the grid's members are slots
  }
  if (bodiesDirty_) {
    remap_.assign(bodies_.size(), -1);
    int w = 0;
    for (int r = 0; r < static_cast<int>(bodies_.size()); ++r) {
      if (!bodies_[r].body) continue;
      remap_[r] = w;
      if (w != r) bodies_[w] = std::move(bodies_[r]);
      bodies_[w].body->slot_ = w;
      w++;
    }
    bodies_.resize(w);
    for (ColliderEntry& e : entries_)
      if (e.body >= 0) e.body = remap_[e.body];  // a removed body unlinked its colliders already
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
  if (!be.kinematic) {
    be.colliders.clear();
    be.touched = false;
    dynamicBodies_.push_back(slot);
  } else if (b._hasForces) {
    b.ClearForces();  // kinematic bodies ignore forces
  }
}

// The kept shape moved so that its transform is at `position`, turned and scaled as before:
// exactly what working it out again would give.
void PhysicsWorldImpl::MoveShape(int s, ColliderEntry& e, Vector3 position, std::uint64_t version) {
  Hot& h = hot_[s];
  const Pose& pose = poses_[s];
  const Vector3 centre = position + pose.offset;
  h.bounds = {centre - pose.extent, centre + pose.extent};
  if (h.turned) shapes_[s].MoveTo(centre);
  h.valid = Finite(h.bounds);
  e.shapeVersion = version;
}

// The collider's shape from its transform as it is now (`size`: the collider's size field, a
// sphere's radius as x). When only the position changed since the last time, the kept shape is
// moved there.
void PhysicsWorldImpl::Reshape(int s, ColliderEntry& e, const Collider& c, Vector3 size, std::uint64_t version) {
  const Transform& t = e.object->transform();
  Vector3 p, scale;
  Quaternion q;
  if (!t.parent()) {
    p = t.localPosition(), q = t.localRotation(), scale = t.localScale();
  } else {
    p = t.position(), q = t.rotation(), scale = t.lossyScale();
  }
  Hot& h = hot_[s];
  Pose& pose = poses_[s];
  if (pose.known && q == pose.rotation && scale == pose.scale && c.center == e.center && size == e.size) {
    MoveShape(s, e, p, version);
  } else {
    WorldShape shape;
    pose.offset = c.ShapeAt(p, q, scale, shape);
    h.bounds = shape.bounds;
    h.kind = shape.kind;
    h.turned = shape.kind == ShapeKind::Box && !shape.axisAligned;
    h.exact = shape.kind == ShapeKind::Box && !h.turned;
    if (h.turned) shapes_[s] = shape;
    pose.extent = shape.Extent();
    pose.rotation = q;
    pose.scale = scale;
    pose.known = true;
    e.center = c.center;
    e.size = size;
    h.valid = Finite(h.bounds);
    e.shapeVersion = version;
  }
}

void PhysicsWorldImpl::Gather() {
  const int previous = gathered_;
  gathered_ = static_cast<int>(entries_.size());
  stepNo_++;
  hot_.resize(static_cast<size_t>(gathered_));
  poses_.resize(static_cast<size_t>(gathered_));
  shapes_.resize(static_cast<size_t>(gathered_));
  near_.resize(static_cast<size_t>(gathered_));
  kinematics_.clear();
  dynamics_.clear();
  dynamicBodies_.clear();
  kinematicGridBuilt_ = false;
  const int bodyCount = static_cast<int>(bodies_.size());
  int bodiesRead = 0;
  for (int s = 0; s < gathered_; ++s) {
    ColliderEntry& e = entries_[s];
    const Collider& c = *e.collider;
    Hot& h = hot_[s];
    const Transform& t = e.object->transform();
    const std::uint64_t version = t.version();
    // A move under another parent moves the version too: while the version is the one the
    // shape came from, the parents are the ones the body was found from.
    if (!e.linked || (version != e.shapeVersion && e.parentVersion != t.parentVersion())) Link(e);
    // Each body is read once per step, next to its first collider (the two sit close in memory).
    BodyClass cls = BodyClass::Static;
    if (e.body >= 0) {
      BodyEntry& be = bodies_[e.body];
      if (be.seenStep != stepNo_) {
        const RigidBody& b = *be.body;
        if (b.isKinematic && !b._hasForces) {  // what ReadBody does for it
          be.seenStep = stepNo_;
          be.kinematic = true;
        } else {
          ReadBody(e.body);
        }
        ++bodiesRead;
      }
      cls = be.kinematic ? BodyClass::Kinematic : BodyClass::Dynamic;
    }
    const bool fresh = s >= previous;
    if (fresh) {
      near_[s] = Gathered{};
      poses_[s] = Pose{};
    }
    const bool wasStatic = !fresh && h.cls == BodyClass::Static && h.valid;
    const Vector3 size = c.kind() == ShapeKind::Sphere ? Vector3{static_cast<const SphereCollider&>(c).radius, 0, 0}
                                                       : static_cast<const BoxCollider&>(c).size;
    const bool fieldsSame = e.center == c.center && e.size == size;
    const bool moved = fresh || e.shapeVersion != version || !fieldsSame;
    if (moved) {
      const Pose& pose = poses_[s];
      if (!fresh && fieldsSame && pose.known && !t.parent() && t.localRotation() == pose.rotation &&
          t.localScale() == pose.scale) {
        MoveShape(s, e, t.localPosition(), version);  // a root that only moved: the common case
      } else {
        Reshape(s, e, c, size, version);
      }
    }
    h.cls = cls;
    h.trigger = c.isTrigger;
    const bool isStatic = cls == BodyClass::Static && h.valid;
    if (isStatic != wasStatic || (isStatic && moved)) staticsDirty_ = true;
    if (!h.valid) continue;
    if (cls == BodyClass::Kinematic) {
      kinematics_.push_back(s);
    } else if (cls == BodyClass::Dynamic) {
      dynamics_.push_back(s);
      bodies_[e.body].colliders.push_back(s);
    }
  }
  // Bodies without colliders still fall and move.
  if (bodiesRead < bodyCount)
    for (int i = 0; i < bodyCount; ++i)
      if (bodies_[i].seenStep != stepNo_) ReadBody(i);
  std::sort(dynamicBodies_.begin(), dynamicBodies_.end());
  if (staticsDirty_) {
    statics_.clear();
    scratchBounds_.clear();
    for (int s = 0; s < gathered_; ++s)
      if (hot_[s].cls == BodyClass::Static && hot_[s].valid) {
        statics_.push_back(s);
        scratchBounds_.push_back(hot_[s].bounds);
      }
    if (method_ == BroadphaseMethod::Grid) staticGrid_.Build(scratchBounds_);
    staticsDirty_ = false;
    gridEpoch_++;  // every body gathers its static candidates again
    candidates_.clear();
    liveCandidates_ = 0;
  }
}

// The full shape: rebuilt from the bounds for spheres and world-aligned boxes.
WorldShape PhysicsWorldImpl::ShapeOf(int slot) const {
  const Hot& h = hot_[slot];
  if (h.turned) return shapes_[slot];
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
    if (h.turned) shapes_[s].Translate(delta);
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
      found_.clear();
      Aabb q = hot_[s].bounds.Inflated(world_.contactOffset);
      auto solid = [&](int o) {
        if (!hot_[o].trigger) found_.push_back(o);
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
      std::sort(found_.begin(), found_.end());
      for (int o : found_) {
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
  const bool trigger = x.trigger || y.trigger;
  if (x.cls == BodyClass::Static || y.cls == BodyClass::Static) {
    // A static collider belongs to no body: no need to look the bodies up.
    if (x.cls == y.cls) return PairKind::None;
    if (trigger) return PairKind::Trigger;
    return x.cls == BodyClass::Dynamic || y.cls == BodyClass::Dynamic ? PairKind::Collision : PairKind::None;
  }
  if (entries_[a].body == entries_[b].body) return PairKind::None;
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
    if (x.exact && y.exact) return true;  // the bounds are the boxes
    return Overlap(ShapeOf(a), ShapeOf(b));
  }
  Contact c;
  return FindContact(ShapeOf(a), ShapeOf(b), world_.contactOffset, c);
}

// Moves the lists of static candidates that are still in use to the front of the storage.
void PhysicsWorldImpl::CompactCandidates() {
  spareCandidates_.clear();
  for (Gathered& g : near_) {
    if (g.gridEpoch != gridEpoch_ || g.count == 0) continue;
    const std::uint32_t first = static_cast<std::uint32_t>(spareCandidates_.size());
    spareCandidates_.insert(spareCandidates_.end(), candidates_.begin() + g.first,
                            candidates_.begin() + g.first + g.count);
    g.first = first;
  }
  candidates_.swap(spareCandidates_);
  liveCandidates_ = candidates_.size();
}

// Appends to found_ the static colliders (only triggers, if so asked) whose bounds overlap
// body `b`'s query box, in slot order. With the grid, from the statics the body gathered around itself: those are looked up
// in the grid again only when its bounds leave its gathering box or the grid was rebuilt.
void PhysicsWorldImpl::StaticCandidates(int b, bool triggersOnly) {
  const Aabb q = hot_[b].bounds.Inflated(world_.contactOffset);
  auto take = [&](int o) {
    const Hot& h = hot_[o];
    if (h.bounds.Overlaps(q) && (h.trigger || !triggersOnly)) found_.push_back(o);
  };
  if (method_ != BroadphaseMethod::Grid) {
    for (int o : statics_) take(o);
    return;
  }
  const Gathered& e = near_[b];
  if (e.gridEpoch != gridEpoch_ || !Contains(e.gather, q)) Regather(b, q);
  for (const int *i = candidates_.data() + e.first, *end = i + e.count; i < end; ++i) take(*i);
}

// Looks up in the grid the static colliders around body `b`, whose query box `q` left its
// gathering box (or the grid was rebuilt).
void PhysicsWorldImpl::Regather(int b, const Aabb& q) {
  Gathered& e = near_[b];
  const Vector3 ext = q.max - q.min;
  const float size = std::max(ext.x, ext.z);
  const Vector3 centre = (q.min + q.max) * 0.5f;
  Aabb box = q.Inflated(std::max(kMinMargin, kMarginPerExtent * size));
  if (e.step > 0 && stepNo_ > e.step) {
    // Its motion per step since the last gathering, unless it jumped (teleported).
    const Vector3 v = (centre - e.centre) / static_cast<float>(stepNo_ - e.step);
    if (v.SqrMagnitude() < size * size) {
      const Vector3 ahead = v * kLookAhead;
      box.min += Vector3::Min(ahead, Vector3{});
      box.max += Vector3::Max(ahead, Vector3{});
    }
  }
  if (e.gridEpoch == gridEpoch_) liveCandidates_ -= e.count;
  e.count = 0;
  e.gather = box;
  e.centre = centre;
  e.step = stepNo_;
  e.gridEpoch = gridEpoch_;
  // Old lists are left behind; rather than grow, the live ones are moved together.
  if (candidates_.size() + kCandidatesHeadroom > candidates_.capacity() && candidates_.size() > 2 * liveCandidates_)
    CompactCandidates();
  e.first = static_cast<std::uint32_t>(candidates_.size());
  staticGrid_.Query(e.gather, [&](int m) {
    // In slot order (the lists are short).
    const int o = statics_[m];
    size_t j = candidates_.size();
    candidates_.push_back(o);
    for (; j > e.first && candidates_[j - 1] > o; --j) candidates_[j] = candidates_[j - 1];
    candidates_[j] = o;
  });
  e.count = static_cast<std::uint32_t>(candidates_.size() - e.first);
  liveCandidates_ += e.count;
}

// With the grid and no dynamic bodies: appends to newPairs_ the pairs of kinematic body `b`,
// the same ones OwnerCandidates, Classify and Touching find, in one pass over its static
// candidates (in slot order already).
void PhysicsWorldImpl::KinematicPairs(int b) {
  const Hot& x = hot_[b];
  const Aabb& xb = x.bounds;
  const float off = world_.contactOffset;
  const Gathered& e = near_[b];
  const Aabb& g = e.gather;
  // Contains(e.gather, the bounds inflated by the contact offset), spelled out.
  const bool inside = g.min.x <= xb.min.x - off && g.min.y <= xb.min.y - off && g.min.z <= xb.min.z - off &&
                      xb.max.x + off <= g.max.x && xb.max.y + off <= g.max.y && xb.max.z + off <= g.max.z;
  if (e.gridEpoch != gridEpoch_ || !inside) Regather(b, xb.Inflated(off));
  // The query box holds the bounds unless the contact offset is negative (or NaN).
  const bool withinQuery = off >= 0;
  for (const int *i = candidates_.data() + e.first, *end = i + e.count; i < end; ++i) {
    const int o = *i;
    const Hot& y = hot_[o];
    // A kinematic body and a static collider pair only as a trigger contact.
    if (!(x.trigger || y.trigger) || !y.bounds.Overlaps(xb)) continue;
    if (!withinQuery && !y.bounds.Overlaps(xb.Inflated(off))) continue;
    if (!(x.exact && y.exact) && !Overlap(ShapeOf(b), ShapeOf(o))) continue;
    newPairs_.push_back({b, o, PairKind::Trigger});
  }
}

// Fills found_ with the slots `b` owns a pair with, in slot order: every static collider it
// overlaps, and the bodies registered after it that it may pair with.
void PhysicsWorldImpl::OwnerCandidates(int b) {
  const Hot& e = hot_[b];
  // A solid kinematic body reports only with static triggers.
  StaticCandidates(b, e.cls == BodyClass::Kinematic && !e.trigger);
  if (dynamics_.empty()) return;
  const size_t statics = found_.size();
  Aabb q = e.bounds.Inflated(world_.contactOffset);
  bool grid = method_ == BroadphaseMethod::Grid;
  if (grid) {
    dynamicGrid_.Query(q, [&](int m) {
      int o = dynamics_[m];
      if (o > b) found_.push_back(o);
    });
  } else {
    for (int o : dynamics_)
      if (o > b && hot_[o].bounds.Overlaps(q)) found_.push_back(o);
  }
  if (e.cls == BodyClass::Dynamic) {
    if (grid && kinematics_.size() > kBruteForceLimit) {
      KinematicGrid().Query(q, [&](int m) {
        int o = kinematics_[m];
        if (o > b) found_.push_back(o);
      });
    } else {
      for (int o : kinematics_)
        if (o > b && hot_[o].bounds.Overlaps(q)) found_.push_back(o);
    }
  }
  if (found_.size() > statics) std::sort(found_.begin(), found_.end());
}

void PhysicsWorldImpl::FindPairs() {
  newPairs_.clear();
  if (!dynamics_.empty() && method_ == BroadphaseMethod::Grid) {
    scratchBounds_.clear();
    for (int s : dynamics_) scratchBounds_.push_back(hot_[s].bounds);
    dynamicGrid_.Build(scratchBounds_);
  }
  auto owner = [&](int b) {
    found_.clear();
    OwnerCandidates(b);
    for (int o : found_) {
      PairKind kind = Classify(b, o);
      if (kind == PairKind::None || !Touching(b, o, kind)) continue;
      newPairs_.push_back({b, o, kind});
    }
  };
  if (dynamics_.empty() && method_ == BroadphaseMethod::Grid) {
    // Only kinematic bodies: each pairs only with static colliders, the ones it gathered.
    for (int b : kinematics_) KinematicPairs(b);
    return;
  }
  // Bodies in slot order: the kinematic and dynamic lists are each in slot order; merge them.
  size_t k = 0, d = 0;
  while (k < kinematics_.size() || d < dynamics_.size()) {
    if (d == dynamics_.size() || (k < kinematics_.size() && kinematics_[k] < dynamics_[d])) owner(kinematics_[k++]);
    else owner(dynamics_[d++]);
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

template <Phase P>
void PhysicsWorldImpl::DispatchAll(const std::vector<Report>& list) {
  constexpr std::uint8_t bit = ReportBit(P, PairKind::Trigger);
  // Calls one trigger report on a component (virtual, so one call per phase).
  auto trigger = [](Component& c, Collider& other) {
    if constexpr (P == Phase::Enter) c.OnTriggerEnter(other);
    else if constexpr (P == Phase::Stay) c.OnTriggerStay(other);
    else c.OnTriggerExit(other);
  };
  // The objects and components reached lie wherever they were allocated: ask for the next
  // reports' objects, then their component lists, then their components, a few reports ahead.
  constexpr size_t kObjectsAhead = 12, kListsAhead = 8, kComponentsAhead = 4, kComponents = 4;
  const size_t n = list.size();
  for (size_t k = 0; k < n; ++k) {
    if (k + kObjectsAhead < n) __builtin_prefetch(&entries_[list[k + kObjectsAhead].sa].object->components());
    if (k + kListsAhead < n) __builtin_prefetch(entries_[list[k + kListsAhead].sa].object->components().data());
    if (k + kComponentsAhead < n) {
      const auto& cs = entries_[list[k + kComponentsAhead].sa].object->components();
      for (size_t i = 0; i < cs.size() && i < kComponents; ++i) __builtin_prefetch(cs[i].get());
    }
    const Report& r = list[k];
    if (!Alive(r)) continue;
    if (r.kind != PairKind::Trigger) {
      DispatchCollision(r);
      continue;
    }
    if (DeliverSide(r.sa, r.sb, bit, trigger)) DeliverSide(r.sb, r.sa, bit, trigger);
  }
}

// Calls the report (`call(component, other collider)`) on the components of `obj` whose type
// handles it (a flag per type, kept by the object, so that the others are passed over unread).
// False once either collider of the pair is gone.
template <class Call>
bool PhysicsWorldImpl::DeliverTo(SceneObject& obj, int self, int other, std::uint8_t bit, const Call& call) {
  if (!(obj.handledReports() & bit)) return true;
  auto deliver = [&](Component& c) {
    call(c, *entries_[other].collider);
    return entries_[self].collider && entries_[other].collider;
  };
  // By index, as the list is now: a report may add or remove components of this object.
  for (std::uint32_t m = obj.ComponentsHandling(bit); m;) {
    const unsigned i = static_cast<unsigned>(__builtin_ctz(m));
    if (i >= obj.components().size()) break;
    Component& c = *obj.components()[i];
    if (c.IsActiveAndEnabled() && !deliver(c)) return false;
    m = i + 1 < 32 ? obj.ComponentsHandling(bit) & (~0u << (i + 1)) : 0;
  }
  for (size_t i = SceneObject::kIndexedReports; i < obj.components().size(); ++i) {
    Component& c = *obj.components()[i];
    if ((c.handledReports() & bit) && c.IsActiveAndEnabled() && !deliver(c)) return false;
  }
  return true;
}

template <class Call>
bool PhysicsWorldImpl::DeliverSide(int self, int other, std::uint8_t bit, const Call& call) {
  const ColliderEntry& e = entries_[self];
  if (!DeliverTo(*e.object, self, other, bit, call)) return false;
  // The body's object hears of its child colliders' contacts too (while the body lives).
  if (SceneObject* bodyObj = entries_[self].bodyObject; bodyObj && bodies_[entries_[self].body].body)
    return DeliverTo(*bodyObj, self, other, bit, call);
  return true;
}

// Collision enter: each side hears about the other.
void PhysicsWorldImpl::DispatchCollision(const Report& r) {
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
  const Collision forA = describe(r.sa, r.sb, -c.normal);
  auto toA = [&](Component& comp, Collider&) { comp.OnCollisionEnter(forA); };
  if (!DeliverSide(r.sa, r.sb, kCollisionEnterReport, toA) || !Alive(r)) return;
  const Collision forB = describe(r.sb, r.sa, c.normal);
  auto toB = [&](Component& comp, Collider&) { comp.OnCollisionEnter(forB); };
  DeliverSide(r.sb, r.sa, kCollisionEnterReport, toB);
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
void PhysicsWorld::SetBroadphaseMethod(BroadphaseMethod m) { impl_->SetMethod(m); }
BroadphaseMethod PhysicsWorld::broadphaseMethod() const { return impl_->method_; }

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance) const {
  return impl_->Raycast(ray, maxDistance);
}

}  // namespace tarmac
