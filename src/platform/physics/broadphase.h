// The physics broadphase: a uniform grid over one set of bounds (the colliders that do not move
// with a body, or the bodies of one class), queried with the bounds of others. The grid lies
// in the plane of the two axes along which the members spread the most (the ground plane in
// most scenes); the third axis is left to the bounds test. Each member sits in every cell its
// bounds cover; members that would cover very many cells (a ground slab) are kept aside and
// tested against every query. Cells are a dense table when the occupied area is compact, a hash
// table otherwise. Built by the physics world each step it needs one; owned by the world.
//
//   grid.Build(bounds);                             // bounds[i] is member i
//   grid.Query(box, [&](int member) { ... });       // each overlapping member once
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/physics/shapes.h"

namespace tarmac {

class SpatialGrid {
 public:
  // Replaces the members: member i has bounds[i]. Non-finite bounds are left out. The cell
  // size follows the members' typical size unless `cellSize` is positive.
  void Build(std::span<const Aabb> bounds, float cellSize = 0);
  int MemberCount() const { return static_cast<int>(bounds_.size()); }
  float cellSize() const { return cell_; }

  // Calls fn(member) once for every member whose bounds strictly overlap `query`.
  template <class Fn>
  void Query(const Aabb& query, Fn&& fn) {
    if (bounds_.empty()) return;
    if (++stampNow_ == 0) ResetStamps();
    for (int m : large_)
      if (bounds_[m].Overlaps(query)) fn(m);
    if (items_.empty()) return;
    int a0 = CellOf(query.min[axis0_]) , a1 = CellOf(query.max[axis0_]);
    int b0 = CellOf(query.min[axis1_]), b1 = CellOf(query.max[axis1_]);
    // Clip to the occupied region: queries far outside cost nothing.
    if (a0 < lo0_) a0 = lo0_;
    if (a1 > hi0_) a1 = hi0_;
    if (b0 < lo1_) b0 = lo1_;
    if (b1 > hi1_) b1 = hi1_;
    for (int a = a0; a <= a1; ++a)
      for (int b = b0; b <= b1; ++b) {
        const Slot* s = dense_ ? &cells_[static_cast<size_t>(a - lo0_) * static_cast<size_t>(hi1_ - lo1_ + 1) +
                                         static_cast<size_t>(b - lo1_)]
                               : Find(Key(a, b));
        if (!s) continue;
        for (std::uint32_t i = s->begin; i < s->end; ++i) {
          int m = items_[i];
          if (stamp_[m] == stampNow_) continue;
          stamp_[m] = stampNow_;
          if (bounds_[m].Overlaps(query)) fn(m);
        }
      }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t begin = 0, end = 0;  // range in items_; end == 0: empty
  };
  static constexpr int kCoordLimit = 1 << 24;  // cell coordinates are clamped to this range (exact as floats)

  int CellOf(float v) const {
    float c = v * inv_;
    if (!(c > static_cast<float>(-kCoordLimit))) return -kCoordLimit;  // also NaN
    if (c > static_cast<float>(kCoordLimit - 1)) return kCoordLimit - 1;
    int i = static_cast<int>(c);  // towards zero; floor below (std::floor is a library call here)
    return i - (c < static_cast<float>(i));
  }
  static std::uint64_t Key(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  }
  static std::uint64_t Hash(std::uint64_t k) {
    k ^= k >> 31;
    k *= 0x9e3779b97f4a7c15ull;
    return k ^ (k >> 29);
  }
  const Slot* Find(std::uint64_t key) const {
    std::uint64_t mask = slots_.size() - 1;
    for (std::uint64_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.end == 0) return nullptr;
      if (s.key == key) return &s;
    }
  }
  void ResetStamps();

  float cell_ = 1, inv_ = 1;
  int axis0_ = 0, axis1_ = 2;
  bool dense_ = false;
  std::vector<Aabb> bounds_;
  std::vector<int> large_;
  std::vector<int> items_;
  std::vector<Slot> slots_;  // hash table
  std::vector<Slot> cells_;  // dense table over [lo, hi]
  std::vector<std::uint32_t> stamp_;
  std::uint32_t stampNow_ = 0;
  int lo0_ = 0, hi0_ = -1, lo1_ = 0, hi1_ = -1;
  std::vector<std::pair<std::uint64_t, int>> scratch_;
};

}  // namespace tarmac
