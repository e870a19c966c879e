#include "club/characters/customer_controller.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"

namespace Game::Scripts::Characters {
namespace {

void CheckTemplates(CustomerController& c, tarmac::ContentRuleContext& ctx) {
  if (ctx.RequireCount("customerPrefabs", c.customerPrefabs.size(), 1) &&
      c.customerPrefabs.size() > static_cast<size_t>(kStateCount))
    ctx.Problem("customerPrefabs", "has " + std::to_string(c.customerPrefabs.size()) + " templates; there are at most " +
                                       std::to_string(kStateCount) + " customer levels");
  for (size_t i = 0; i < c.customerPrefabs.size(); ++i) {
    std::string field = "customerPrefabs[" + std::to_string(i) + "]";
    if (!ctx.RequireTemplate(field, c.customerPrefabs[i])) continue;
    const Customer* customer = c.customerPrefabs[i].Get()->GetComponent<Customer>();
    if (!customer) {
      ctx.Problem(field, "the template's root has no Customer");
    } else if (static_cast<size_t>(customer->state) != i) {
      ctx.Problem(field, "the template at position " + std::to_string(i) + " makes customers of state value " +
                             std::to_string(static_cast<int>(customer->state)) + "; it must be " + std::to_string(i));
    }
  }
  if (!ctx.Require("zoneController", c.zoneController)) return;
  const auto& stages = c.zoneController.Get()->stages;
  if (stages.size() < c.customerPrefabs.size())
    ctx.Problem("zoneController", "has " + std::to_string(stages.size()) + " stages for " +
                                      std::to_string(c.customerPrefabs.size()) +
                                      " customer levels; give one stage per level");
}

const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CustomerController>()
                            .Field("zoneController", &CustomerController::zoneController)
                            .Field("customerPrefabs", &CustomerController::customerPrefabs)
                            .Rule(CheckTemplates)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Characters
