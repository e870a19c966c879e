/*
 * Opens the first stage of a game that has not started, and registers the stage list and the
 * customer parent with the rule that checks them.
 */
#include "club/zones/zone_controller.h"

#include <string>

#include "club/managers/game_manager.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"

namespace Game::Scripts::Zones {

void ZoneController::OnStart() {
  if (Managers::GameManager::Instance().isGameStart) return;
  // front() on an empty vector is undefined; the content rule asks for at least one stage, but a
  // controller built in code may have none.
  if (stages.empty()) return;
  if (Stage* first = stages.front().Get()) first->IsOpen = true;
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<ZoneController>()
                            .Field("stages", &ZoneController::stages)
                            .Field("initializeParent", &ZoneController::initializeParent)
                            .Rule([](ZoneController& z, tarmac::ContentRuleContext& ctx) {
                              ctx.RequireCount("stages", z.stages.size(), 1);
                              // An empty entry is reported by position, since a stage's position
                              // is its customer level.
                              for (size_t i = 0; i < z.stages.size(); ++i)
                                ctx.Require("stages[" + std::to_string(i) + "]", z.stages[i]);
                              ctx.Require("initializeParent", z.initializeParent);
                            })
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Zones
