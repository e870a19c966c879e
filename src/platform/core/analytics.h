// The analytics service. The only backend records calls locally and sends nothing anywhere;
// tests and the tool read what was recorded. One per process.
//
//   tarmac::Analytics::Initialize();
#pragma once

#include <string>
#include <vector>

namespace tarmac {

class Analytics {
 public:
  static void Initialize();
  static bool IsInitialized();
  // The tracking-permission callbacks of the service.
  static void OnTrackingAllowed();
  static void OnTrackingDenied();
  static void OnTrackingRestricted();
  static void OnTrackingNotDetermined();

  // Everything recorded so far, in order ("Initialize", "OnTrackingAllowed", ...).
  static const std::vector<std::string>& Recorded();
  static void ResetForTests();
};

}  // namespace tarmac
