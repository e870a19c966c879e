#include "runner/demo/demo_door_pass.h"

#include <memory>

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "runner/doors/door.h"

using Game::Scripts::Runner::Door;

void DemoDoorPass::OnTriggerEnter(tarmac::Collider& other) {
  // Components of an object hear a contact in their order, so the door has not seen it yet:
  // a fresh, enabled door passes now for an object tagged "Player".
  Door* door = gameObject().GetComponent<Door>();
  if (!door || !door->IsActiveAndEnabled() || door->IsTrigger() || !other.gameObject().CompareTag("Player")) return;
  if (DemoRunTally* t = tally.Get()) t->PassDoor(door->doorItem);
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global()
        .Register<DemoDoorPass>()
        .Field("tally", &DemoDoorPass::tally)
        .Rule([](DemoDoorPass& p, tarmac::ContentRuleContext& ctx) {
          ctx.Require("tally", p.tally);
          // It must hear the contact before the door marks itself used.
          int self = -1, door = -1;
          const auto& comps = p.gameObject().components();
          for (size_t i = 0; i < comps.size(); ++i) {
            if (comps[i].get() == &p) self = static_cast<int>(i);
            if (door < 0 && dynamic_cast<Door*>(comps[i].get())) door = static_cast<int>(i);
          }
          if (door < 0)
            ctx.Problem("", "there is no Door on this object to watch");
          else if (door < self)
            ctx.Problem("", "must come before the Door on its object, so it sees the door before the door marks itself used");
        })
        .Done();
}  // namespace
