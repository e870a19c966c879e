#include "samples/disable_after_time.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

void DisableAfterTime::OnEnable() {
  // Only the object's deactivation stops routines; a component disabled and enabled again on
  // an active object must not keep the older, shorter wait.
  if (_disabler) StopRoutine(_disabler);
  _disabler = StartRoutine(Disabler());
}

tarmac::Routine DisableAfterTime::Disabler() {
  co_await tarmac::WaitSeconds(lifeTime);
  gameObject().SetActive(false);
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global().Register<DisableAfterTime>().Field("lifeTime", &DisableAfterTime::lifeTime).Done();
}  // namespace
