/*
 * Registers CabinetController with its two fields and a content rule that checks the row of
 * cabinets.
 */
#include "club/cabinets/cabinet_controller.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"

namespace Game::Scripts::Cabinets {
namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<CabinetController>()
                            .Field("cabinets", &CabinetController::cabinets)
                            .Field("currentIndex", &CabinetController::currentIndex)
                            .Rule([](CabinetController& c, tarmac::ContentRuleContext& ctx) {
                              // An empty row has to be caught here, because the loop below would
                              // have nothing to check and would pass it.
                              ctx.RequireCount("cabinets", c.cabinets.size(), 1);
                              // Entries are named by position, so a missing second cabinet is
                              // reported as "cabinets[1]".
                              for (size_t i = 0; i < c.cabinets.size(); ++i)
                                ctx.Require("cabinets[" + std::to_string(i) + "]", c.cabinets[i]);
                            })
                            .Done();
}  // namespace
}  // namespace Game::Scripts::Cabinets
