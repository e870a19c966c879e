/*
 * Keeps one process-wide state and hands each permission answer to the listeners still alive,
 * whether or not Initialize has run. Removal only marks an entry; erasing waits until no answer is
 * being handed out, so the indexes of a running loop stay valid.
 */
#include "platform/core/analytics.h"

#include <algorithm>

namespace tarmac {
namespace {
struct Listener {
  TrackingPermissionListener* listener;
  Ref<Object> owner;
  bool removed = false;
};
struct State {
  bool initialized = false;
  std::vector<std::string> calls;
  std::vector<Listener> listeners;
  int answering = 0;  // answers being handed out (a listener may answer again)
};
State& S() {
  static State s;
  return s;
}
bool Gone(const Listener& l) { return l.removed || !l.owner; }
void Compact() {
  if (S().answering == 0) std::erase_if(S().listeners, Gone);
}
}  // namespace

void Analytics::Initialize() {
  S().initialized = true;
  S().calls.push_back("Initialize");
}
bool Analytics::IsInitialized() { return S().initialized; }

void Analytics::AddTrackingListener(TrackingPermissionListener& listener, const Object& owner) {
  Compact();
  // During an answer, entries that are gone can still be in the list. They don't count as
  // duplicates, so a listener removed and added again gets a new entry at the end.
  for (const Listener& l : S().listeners)
    if (l.listener == &listener && !Gone(l)) return;
  S().listeners.push_back({&listener, Ref<Object>(const_cast<Object*>(&owner))});
}

void Analytics::RemoveTrackingListener(TrackingPermissionListener& listener) {
  for (Listener& l : S().listeners)
    if (l.listener == &listener) l.removed = true;
  Compact();
}

int Analytics::TrackingListenerCount() {
  return static_cast<int>(std::count_if(S().listeners.begin(), S().listeners.end(), [](const Listener& l) { return !Gone(l); }));
}

void Analytics::AnswerTrackingPermission(TrackingAnswer answer) {
  State& s = S();
  // A count, because answers can nest: an inner answer leaves it at 1, so its Compact erases
  // nothing under the outer loop.
  s.answering++;
  // Taken before any callback: with 2 entries, one added meanwhile gets index 2, past this loop.
  const size_t n = s.listeners.size();
  for (size_t i = 0; i < n; ++i) {
    const Listener l = s.listeners[i];  // the list may grow while the listener runs
    if (Gone(l)) continue;
    switch (answer) {
      case TrackingAnswer::NotDetermined: l.listener->OnTrackingNotDetermined(); break;
      case TrackingAnswer::Restricted: l.listener->OnTrackingRestricted(); break;
      case TrackingAnswer::Denied: l.listener->OnTrackingDenied(); break;
      case TrackingAnswer::Authorized: l.listener->OnTrackingAuthorized(); break;
    }
  }
  s.answering--;
  Compact();
}

const std::vector<std::string>& Analytics::Recorded() { return S().calls; }
void Analytics::ResetForTests() { S() = State{}; }

}  // namespace tarmac
