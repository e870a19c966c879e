/*
 * Keeps a ring of 61 slice totals: Advance moves the slot that Add writes to, and PerMinute sums
 * the ring, fading out the oldest slot.
 */
#include "progress/earnings_window.h"

#include <cmath>

void EarningsWindow::Seed(double perMinute) {
  const double slice = std::isfinite(perMinute) && perMinute > 0 ? perMinute * kSliceSeconds / 60 : 0;
  slices_.fill(slice);
  current_ = 0;
  into_ = 0;
  // The current slice starts empty; the 60 others alone make up the seeded rate.
  slices_[0] = 0;
}

void EarningsWindow::Add(double amount) {
  if (std::isfinite(amount)) slices_[static_cast<std::size_t>(current_)] += amount;
}

void EarningsWindow::Advance(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  if (seconds >= kSeconds + kSliceSeconds) {  // the whole window has passed
    slices_.fill(0);
    into_ = 0;
    return;
  }
  into_ += seconds;
  while (into_ >= kSliceSeconds) {
    into_ -= kSliceSeconds;
    current_ = (current_ + 1) % static_cast<int>(slices_.size());
    // This slot held the oldest slice, so it is emptied before Add reuses it.
    slices_[static_cast<std::size_t>(current_)] = 0;
  }
}

double EarningsWindow::PerMinute() const {
  const int oldest = (current_ + 1) % static_cast<int>(slices_.size());
  double total = 0;
  for (int i = 0; i < static_cast<int>(slices_.size()); ++i)
    if (i != oldest) total += slices_[static_cast<std::size_t>(i)];
  // At 2 s into the current slice, the oldest counts for 0.6.
  total += slices_[static_cast<std::size_t>(oldest)] * (1 - into_ / kSliceSeconds);
  return total / (kSeconds / 60);
}
