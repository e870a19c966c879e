#include "platform/core/analytics.h"

namespace tarmac {
namespace {
struct State {
  bool initialized = false;
  std::vector<std::string> calls;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Analytics::Initialize() {
  S().initialized = true;
  S().calls.push_back("Initialize");
}
bool Analytics::IsInitialized() { return S().initialized; }
void Analytics::OnTrackingAllowed() { S().calls.push_back("OnTrackingAllowed"); }
void Analytics::OnTrackingDenied() { S().calls.push_back("OnTrackingDenied"); }
void Analytics::OnTrackingRestricted() { S().calls.push_back("OnTrackingRestricted"); }
void Analytics::OnTrackingNotDetermined() { S().calls.push_back("OnTrackingNotDetermined"); }
const std::vector<std::string>& Analytics::Recorded() { return S().calls; }
void Analytics::ResetForTests() { S() = State{}; }

}  // namespace tarmac
