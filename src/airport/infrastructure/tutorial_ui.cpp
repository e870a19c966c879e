/*
 * Connects hub requests to the tutorial panels and the analytics service's permission answers to
 * its initialisation. Both listeners register in OnEnable and unregister in OnDisable, so a
 * disabled component hears nothing.
 */
#include "airport/infrastructure/tutorial_ui.h"

#include "foundation/hub/event_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

// ---- TutorialManager

void TutorialManager::OnEnable() { EventManager::OnTutorialPanel.Add(this, &TutorialManager::ControlTutorialPanel); }

void TutorialManager::OnDisable() {
  EventManager::OnTutorialPanel.Remove(this, &TutorialManager::ControlTutorialPanel);
}

void TutorialManager::ControlTutorialPanel(int value, bool isActivate) {
  // The request's number is used directly as a child index, so reordering the children changes
  // which panel appears: Invoke(2, true) from the road purchase code shows child 2.
  if (tarmac::SceneObject* panel = gameObject().GetChild(value)) panel->SetActive(isActivate);
}

// ---- AnalyticManager

void AnalyticManager::OnCreate() { tarmac::Analytics::Initialize(); }
void AnalyticManager::OnEnable() { tarmac::Analytics::AddTrackingListener(*this, *this); }
void AnalyticManager::OnDisable() { tarmac::Analytics::RemoveTrackingListener(*this); }
// All four answers lead to the same call; the answer itself is neither stored nor passed on.
void AnalyticManager::OnTrackingNotDetermined() { tarmac::Analytics::Initialize(); }
void AnalyticManager::OnTrackingRestricted() { tarmac::Analytics::Initialize(); }
void AnalyticManager::OnTrackingDenied() { tarmac::Analytics::Initialize(); }
void AnalyticManager::OnTrackingAuthorized() { tarmac::Analytics::Initialize(); }

// ---- content

namespace {
const bool registered = [] {
  auto& r = tarmac::ComponentRegistry::Global();
  r.Register<TutorialManager>().Done();
  // Both ops are registered although their bodies are empty, so buttons bound to them still find a
  // target.
  r.Register<UIManager>().Op("AddPlane", &UIManager::AddPlane).Op("Merge", &UIManager::Merge).Done();
  r.Register<AnalyticManager>()
      .Op("OnTrackingNotDetermined", &AnalyticManager::OnTrackingNotDetermined)
      .Op("OnTrackingRestricted", &AnalyticManager::OnTrackingRestricted)
      .Op("OnTrackingDenied", &AnalyticManager::OnTrackingDenied)
      .Op("OnTrackingAuthorized", &AnalyticManager::OnTrackingAuthorized)
      .Done();
  return true;
}();
}  // namespace
