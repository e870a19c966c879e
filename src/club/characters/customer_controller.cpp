/*
 * Carries the customers between the scene and the saved record. SaveFloor writes the positions
 * that Placed works out; OnLoadData reads them back in three passes: it filters the entries
 * against the scene, opens the stages they need, then makes each customer through Create.
 * CheckTemplates holds the content to the rule the rest relies on, that one number serves as
 * customer level, template position and stage position.
 */
#include "club/characters/customer_controller.h"

#include <algorithm>
#include <string>

#include "club/zones/zone_controller.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::Characters {

using Managers::PersistManager;

std::vector<PlacedCustomer> CustomerController::Placed() const {
  std::vector<PlacedCustomer> out;
  const Zones::ZoneController* zones = zoneController.Get();
  if (!zones) return out;
  for (auto& ref : customers) {
    const Customer* c = ref.Get();
    const Zones::Zone* at = c ? c->currentZone.Get() : nullptr;
    // Dead references and customers without a zone are left out, so the result can be shorter than
    // `customers`.
    if (!at) continue;
    // A customer holds a reference to its zone, not its position, so the stages are searched for
    // it. A customer of state 1 on the fourth zone of the first stage gives {1, 0, 3}.
    for (size_t s = 0; s < zones->stages.size(); ++s) {
      const Zones::Stage* stage = zones->stages[s].Get();
      if (!stage) continue;
      for (size_t z = 0; z < stage->zones.size(); ++z)
        if (stage->zones[z].Get() == at)
          out.push_back({static_cast<int>(c->state), static_cast<int>(s), static_cast<int>(z)});
    }
  }
  return out;
}

void CustomerController::SaveFloor() { PersistManager::Instance().CustomersPlaced(EncodePlacedCustomers(Placed())); }

Customer* CustomerController::Create(int level, Zones::Zone& zone) {
  const Zones::ZoneController* zones = zoneController.Get();
  if (!zones || level < 0 || static_cast<size_t>(level) >= customerPrefabs.size()) return nullptr;
  const tarmac::SceneObject* prefab = customerPrefabs[static_cast<size_t>(level)].Get();
  if (!prefab) return nullptr;
  tarmac::SceneObject& made = tarmac::Engine::Current().Instantiate(
      *prefab, zone.transform().position(), tarmac::Quaternion::Identity(), zones->initializeParent.Get());
  Customer* customer = made.GetComponent<Customer>();
  // True means taken, despite the name; OnLoadData tests this same flag before it puts a customer
  // on a zone.
  zone.IsAvailable = true;
  if (!customer) return nullptr;
  customer->currentZone = &zone;
  // Appending keeps the list oldest first, which is also the order in which SaveFloor writes it.
  customers.emplace_back(customer);
  return customer;
}

void CustomerController::OnLoadData() {
  Zones::ZoneController* zones = zoneController.Get();
  if (!zones) return;
  std::string problem;
  // Malformed entries are already dropped here and described in `problem`; `skipped` counts the
  // well-formed ones that do not fit this scene.
  const std::vector<PlacedCustomer> saved = ParsePlacedCustomers(PersistManager::Instance().CustomersPlaced(), problem);
  int skipped = 0;
  std::vector<PlacedCustomer> placed;
  for (const PlacedCustomer& p : saved) {
    // The parser yields only numbers from 0 to 9999, so the casts cannot wrap a negative value;
    // the upper bounds depend on the scene and are checked here.
    Zones::Stage* stage = static_cast<size_t>(p.stage) < zones->stages.size() ? zones->stages[static_cast<size_t>(p.stage)].Get() : nullptr;
    Zones::Zone* zone = stage && static_cast<size_t>(p.zone) < stage->zones.size() ? stage->zones[static_cast<size_t>(p.zone)].Get() : nullptr;
    // The level is held against the stage count as well as the templates, because the next pass
    // uses levels as stage positions.
    if (!zone || zone->IsAvailable || static_cast<size_t>(p.level) >= customerPrefabs.size() ||
        static_cast<size_t>(p.level) >= zones->stages.size()) {
      ++skipped;
      continue;
    }
    placed.push_back(p);
  }
  // The stages the floor stood on, and each stage up to the highest level made, were open.
  int top = -1;
  // A single entry "1:0:2" gives a top of 1, so stages 0 and 1 are opened although the customer
  // stands on stage 0. With nothing placed, top stays -1 and no stage is touched.
  for (const PlacedCustomer& p : placed) top = std::max({top, p.level, p.stage});
  for (int k = 0; k <= top; ++k) {
    Zones::Stage* stage = zones->stages[static_cast<size_t>(k)].Get();
    // Stages that are already open are passed over, so their dance area is not unlocked a second
    // time.
    if (!stage || stage->IsOpen) continue;
    if (k == 0) stage->IsOpen = true;  // as at scene start: the first stage keeps its dance area
    else stage->UnlockDanceArea();
  }
  for (const PlacedCustomer& p : placed) {
    Zones::Zone* zone = zones->stages[static_cast<size_t>(p.stage)].Get()->zones[static_cast<size_t>(p.zone)].Get();
    // The flag is tested again because two saved entries can name the same zone. Both pass the
    // first filter while the zone is free; the first one takes it here and the second is counted
    // as skipped.
    if (zone->IsAvailable || !Create(p.level, *zone)) ++skipped;
  }
  if (skipped > 0 || !problem.empty())
    tarmac::Log::Warning(gameObject().name() + ": " + std::to_string(skipped + (problem.empty() ? 0 : 1)) +
                         " saved customers do not fit this club (" +
                         (problem.empty() ? "their level, stage or zone is not there, or the zone is taken" : problem) +
                         "); the others are back");
}

namespace {

void CheckTemplates(CustomerController& c, tarmac::ContentRuleContext& ctx) {
  if (ctx.RequireCount("customerPrefabs", c.customerPrefabs.size(), 1) &&
      c.customerPrefabs.size() > static_cast<size_t>(kStateCount))
    ctx.Problem("customerPrefabs", "has " + std::to_string(c.customerPrefabs.size()) + " templates; there are at most " +
                                       std::to_string(kStateCount) + " customer levels");
  for (size_t i = 0; i < c.customerPrefabs.size(); ++i) {
    std::string field = "customerPrefabs[" + std::to_string(i) + "]";
    // An entry that fails is left at once, since the lines below dereference the template.
    if (!ctx.RequireTemplate(field, c.customerPrefabs[i])) continue;
    const Customer* customer = c.customerPrefabs[i].Get()->GetComponent<Customer>();
    if (!customer) {
      ctx.Problem(field, "the template's root has no Customer");
    } else if (static_cast<size_t>(customer->state) != i) {
      // Create picks the template by level, while Placed saves the customer's state. If the
      // template at position 2 made customers of state 3, they would be saved as level 3 and come
      // back from the template at position 3.
      ctx.Problem(field, "the template at position " + std::to_string(i) + " makes customers of state value " +
                             std::to_string(static_cast<int>(customer->state)) + "; it must be " + std::to_string(i));
    }
  }
  if (!ctx.Require("zoneController", c.zoneController)) return;
  const auto& stages = c.zoneController.Get()->stages;
  // Extra stages are allowed; too few would leave the highest levels without a stage, and
  // OnLoadData would skip their customers.
  if (stages.size() < c.customerPrefabs.size())
    ctx.Problem("zoneController", "has " + std::to_string(stages.size()) + " stages for " +
                                      std::to_string(c.customerPrefabs.size()) +
                                      " customer levels; give one stage per level");
}

const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CustomerController>()
                            .Field("zoneController", &CustomerController::zoneController)
                            .Field("customerPrefabs", &CustomerController::customerPrefabs)
                            .Op("OnLoadData", &CustomerController::OnLoadData)
                            .Op("SaveFloor", &CustomerController::SaveFloor)
                            .Rule(CheckTemplates)
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Characters
