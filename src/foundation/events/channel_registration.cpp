// Content registration of the channel assets and their listener components.
#include "foundation/events/base_event.h"
#include "foundation/events/listeners/base_event_listener.h"
#include "platform/core/component_registry.h"

namespace {
using namespace Game::Scripts::Events;
using namespace Game::Scripts::Events::Listeners;

// gameEvent and eventResponse are inherited from BaseEventListener, so one template serves each
// listener type; L supplies their concrete types.
template <class L>
void RegisterListener(tarmac::ComponentRegistry& r) {
  r.Register<L>().Field("gameEvent", &L::gameEvent).Field("eventResponse", &L::eventResponse).Done();
}

// The lambda runs once, during static initialization. A new channel type needs both an asset line
// and a listener line here before content can use the pair.
const bool registered = [] {
  auto& r = tarmac::ComponentRegistry::Global();
  r.RegisterAsset<VoidEvent>().Done();
  r.RegisterAsset<IntEvent>().Done();
  r.RegisterAsset<FloatEvent>().Done();
  r.RegisterAsset<ObjectEvent>().Done();
  RegisterListener<VoidEventListener>(r);
  RegisterListener<IntEventListener>(r);
  RegisterListener<FloatEventListener>(r);
  RegisterListener<ObjectEventListener>(r);
  return true;
}();
}  // namespace
