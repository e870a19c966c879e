// The airport's glue components. TutorialManager shows and hides the tutorial panels (its
// children: child i is panel i) as the purchase code asks through EventManager::OnTutorialPanel;
// a request for a panel it does not have is ignored, and it keeps no memory of what was shown.
// UIManager offers two button targets that do nothing (buying and merging belong to the fleet
// controller). AnalyticManager starts the engine's analytics service (a local backend: nothing
// leaves the device) when it is created, and again whenever the service answers a
// tracking-permission request: it listens to the service while it is enabled.
// Scene components of the airport scene; main thread only.
//
//   EventManager::OnTutorialPanel.Invoke(1, true);   // TutorialManager shows its child 1
#pragma once

#include "platform/core/analytics.h"
#include "platform/core/component.h"

class TutorialManager : public tarmac::Component {
  TARMAC_COMPONENT(TutorialManager)

  // Sets the active flag of child `value` to `isActivate`; no child `value`, no change.
  void ControlTutorialPanel(int value, bool isActivate);

  void OnEnable() override;
  void OnDisable() override;
};

class UIManager : public tarmac::Component {
  TARMAC_COMPONENT(UIManager)
  void AddPlane() {}
  void Merge() {}
};

class AnalyticManager : public tarmac::Component, public tarmac::TrackingPermissionListener {
  TARMAC_COMPONENT(AnalyticManager)

  // The service's tracking-permission answers; each initialises the service again.
  void OnTrackingNotDetermined() override;
  void OnTrackingRestricted() override;
  void OnTrackingDenied() override;
  void OnTrackingAuthorized() override;

  void OnCreate() override;
  void OnEnable() override;   // registers with the service
  void OnDisable() override;  // unregisters (destruction disables first)
};
