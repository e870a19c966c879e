/*
 * Keeps the last trigger's name and a running count, and registers the controller field and the
 * SetTrigger operation with the component registry during static initialization.
 */
#include "platform/render/animator.h"

#include "platform/core/component_registry.h"

namespace tarmac {

void Animator::SetTrigger(const std::string& name) {
  _lastTrigger = name;
  _triggerCount++;
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<Animator>()
                            .Field("controller", &Animator::controller)
                            .Op("SetTrigger", &Animator::SetTrigger)
                            .Done();
}  // namespace

}  // namespace tarmac
