// The analytics service. The only backend records the game's calls locally and sends nothing
// anywhere; tests and the tool read what was recorded. One per process, main thread only.
//
// Tracking permission. The platform answers the service's tracking-permission request with one
// of four answers; the service hands each answer to its listeners. A listener registers with
// the object whose liveness guards it (normally the listener component itself): once that
// object is destroyed the registration is skipped and dropped, so an answer never reaches
// freed memory even when a listener forgot to unregister.
//
//   tarmac::Analytics::Initialize();
//   tarmac::Analytics::AddTrackingListener(*this, *this);   // a component's enable step
//   tarmac::Analytics::AnswerTrackingPermission(tarmac::TrackingAnswer::Denied);   // the platform
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"

namespace tarmac {

enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

// One callback per answer to the tracking-permission request.
class TrackingPermissionListener {
 public:
  virtual void OnTrackingNotDetermined() = 0;
  virtual void OnTrackingRestricted() = 0;
  virtual void OnTrackingDenied() = 0;
  virtual void OnTrackingAuthorized() = 0;

 protected:
  ~TrackingPermissionListener() = default;
};

class Analytics {
 public:
  static void Initialize();
  static bool IsInitialized();

  // Registers `listener` while `owner` lives; a listener already registered is not added again.
  static void AddTrackingListener(TrackingPermissionListener& listener, const Object& owner);
  // Unregisters it; a listener that is not registered is ignored.
  static void RemoveTrackingListener(TrackingPermissionListener& listener);
  // Listeners registered and alive.
  static int TrackingListenerCount();
  // The platform's answer: every registered, live listener gets the callback for it, in
  // registration order. A listener may add or remove listeners while it is called; one removed
  // is not called again by this answer, one added is first called by the next.
  static void AnswerTrackingPermission(TrackingAnswer answer);

  // Every call the game made to the service so far, in order ("Initialize", ...).
  static const std::vector<std::string>& Recorded();
  // Forgets the calls, the initialisation and the listeners.
  static void ResetForTests();
};

}  // namespace tarmac
