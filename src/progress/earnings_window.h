// EarningsWindow: what was earned over the last five minutes of play, in slices of five seconds,
// to give the earnings per minute over that time. The caller advances it by play time (game
// seconds) and adds each earning. Seed fills the whole window at a rate (the rate the play
// before this run left in the save), which the play of this run then pushes out slice by slice;
// an unseeded window counts the time before this run as earning nothing. Plain value.
//
//   window.Seed(persist.RecentEarningsPerMinute());
//   window.Add(value);  window.Advance(dt);
//   double perMinute = window.PerMinute();
#pragma once

#include <array>

class EarningsWindow {
 public:
  static constexpr double kSeconds = 300;  // the window
  static constexpr int kSlices = 60;
  static constexpr double kSliceSeconds = kSeconds / kSlices;

  // Forgets what was added and fills the window as if it had earned `perMinute` throughout (a
  // rate that is not a finite number above 0 fills it with nothing).
  void Seed(double perMinute);
  // An earning in the current slice (amounts that are not finite numbers are left out).
  void Add(double amount);
  // Play time passes (negative or non-finite durations are left out).
  void Advance(double seconds);
  // What the window earned, per minute: its total over its five minutes.
  double PerMinute() const;

 private:
  // The current slice (filled for `into_` seconds), the kSlices - 1 before it, and the oldest,
  // of which the part not yet pushed out by the current slice still counts.
  std::array<double, kSlices + 1> slices_{};
  int current_ = 0;
  double into_ = 0;
};
