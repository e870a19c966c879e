/*
 * Builds the tables that SpatialGrid's Query reads. Build chooses two grid axes and a cell size,
 * writes one (cell key, member) pair for each cell a member covers, and sorts the pairs so that
 * each cell's members form one run in items_. A Slot records that run, stored in either the dense
 * or the hash table.
 */
#include "platform/physics/broadphase.h"

#include <algorithm>

namespace tarmac {
namespace {
// Covering 8 by 8 cells still fits the grid; 9 by 8 makes 72 and sends the member to large_.
constexpr std::int64_t kMaxCellsPerMember = 64;
constexpr float kCellsPerMemberSize = 2.0f;  // cell edge, in typical member extents
}  // namespace

// Query calls this when its counter wraps to 0. Old stamps could otherwise match a new number and
// hide members; counting resumes at 1 because 0 means never visited.
void SpatialGrid::ResetStamps() {
  std::fill(stamp_.begin(), stamp_.end(), 0u);
  stampNow_ = 1;
}

void SpatialGrid::Build(std::span<const Aabb> bounds, float cellSize) {
  bounds_.assign(bounds.begin(), bounds.end());
  large_.clear();
  items_.clear();
  slots_.clear();
  cells_.clear();
  scratch_.clear();
  stamp_.assign(bounds_.size(), 0u);
  stampNow_ = 0;
  dense_ = false;

  // The two axes along which the members' centres spread the most.
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  std::vector<float> ext;
  ext.reserve(bounds_.size());
  for (const Aabb& b : bounds_) {
    if (!b.IsFinite()) continue;
    Vector3 c = (b.min + b.max) * 0.5f;
    lo = Vector3::Min(lo, c), hi = Vector3::Max(hi, c);
  }
  Vector3 spread = hi - lo;
  int thin = 0;
  for (int i = 1; i < 3; ++i)
    if (spread[i] < spread[thin]) thin = i;
  axis0_ = thin == 0 ? 1 : 0;
  axis1_ = thin == 2 ? 1 : 2;

  if (cellSize <= 0) {
    // Twice the median of the members' larger extent in the grid plane: a few huge members do
    // not coarsen the grid, and a typical query covers one or two cells per axis.
    for (const Aabb& b : bounds_) {
      if (!b.IsFinite()) continue;
      Vector3 e = b.max - b.min;
      ext.push_back(std::max(e[axis0_], e[axis1_]));
    }
    cellSize = 1;
    if (!ext.empty()) {
      auto mid = ext.begin() + static_cast<std::ptrdiff_t>(ext.size() / 2);
      std::nth_element(ext.begin(), mid, ext.end());
      // The lower bound keeps point-like members from giving a zero cell size, which the inverse
      // below would divide by.
      cellSize = std::max(*mid * kCellsPerMemberSize, 1e-3f);
    }
  }
  cell_ = cellSize;
  inv_ = 1.0f / cell_;

  // Starts as an inverted range so the first gridded member sets it; members in large_ do not
  // widen it.
  lo0_ = lo1_ = kCoordLimit;
  hi0_ = hi1_ = -kCoordLimit;
  for (int m = 0; m < static_cast<int>(bounds_.size()); ++m) {
    const Aabb& b = bounds_[m];
    if (!b.IsFinite()) continue;
    int a0 = CellOf(b.min[axis0_]), a1 = CellOf(b.max[axis0_]);
    int c0 = CellOf(b.min[axis1_]), c1 = CellOf(b.max[axis1_]);
    if (std::int64_t(a1 - a0 + 1) * (c1 - c0 + 1) > kMaxCellsPerMember) {
      large_.push_back(m);
      continue;
    }
    lo0_ = std::min(lo0_, a0), hi0_ = std::max(hi0_, a1);
    lo1_ = std::min(lo1_, c0), hi1_ = std::max(hi1_, c1);
    for (int a = a0; a <= a1; ++a)
      for (int c = c0; c <= c1; ++c) scratch_.emplace_back(Key(a, c), m);
  }
  if (scratch_.empty()) return;
  std::sort(scratch_.begin(), scratch_.end());

  std::int64_t area = std::int64_t(hi0_ - lo0_ + 1) * (hi1_ - lo1_ + 1);
  // With 100 pairs the limit is 4096 cells; with 5000 pairs it is 20000.
  dense_ = area <= std::max<std::int64_t>(4096, 4 * static_cast<std::int64_t>(scratch_.size()));
  size_t distinct = 1;
  for (size_t i = 1; i < scratch_.size(); ++i)
    if (scratch_[i].first != scratch_[i - 1].first) distinct++;
  // A power of two lets the mask replace a modulo, and at least half the slots stay empty, so a
  // probe for an absent key ends. 20 distinct cells give 64 slots.
  size_t capacity = 16;
  if (dense_) {
    cells_.assign(static_cast<size_t>(area), Slot{});
  } else {
    while (capacity < distinct * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
  }
  items_.reserve(scratch_.size());
  std::uint64_t mask = capacity - 1;
  for (size_t i = 0; i < scratch_.size();) {
    size_t j = i;
    std::uint32_t begin = static_cast<std::uint32_t>(items_.size());
    while (j < scratch_.size() && scratch_[j].first == scratch_[i].first) items_.push_back(scratch_[j++].second);
    Slot slot{scratch_[i].first, begin, static_cast<std::uint32_t>(items_.size())};
    if (dense_) {
      // Undoes Key's packing; the signed 32-bit cast restores negative coordinates.
      int a = static_cast<int>(static_cast<std::int32_t>(slot.key >> 32));
      int c = static_cast<int>(static_cast<std::int32_t>(slot.key & 0xffffffffu));
      cells_[static_cast<size_t>(a - lo0_) * static_cast<size_t>(hi1_ - lo1_ + 1) + static_cast<size_t>(c - lo1_)] =
          slot;
    } else {
      std::uint64_t h = Hash(slot.key) & mask;
      while (slots_[h].end != 0) h = (h + 1) & mask;
      slots_[h] = slot;
    }
    i = j;
  }
}

}  // namespace tarmac
