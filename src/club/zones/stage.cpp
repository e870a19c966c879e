/*
 * Opens a stage and registers its fields, operation and content rule. The initializer of
 * `registered` does the registration as the program starts, so nothing here has to be called for
 * it.
 */
#include "club/zones/stage.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"

namespace Game::Scripts::Zones {

void Stage::UnlockDanceArea() {
  IsOpen = true;
  // The flag is set first, so a stage whose dance area is gone still opens.
  if (tarmac::SceneObject* area = danceArea.Get()) area->SetActive(false);
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<Stage>()
                            .Field("zones", &Stage::zones)
                            .Field("danceArea", &Stage::danceArea)
                            .Field("IsOpen", &Stage::IsOpen)
                            .Op("UnlockDanceArea", &Stage::UnlockDanceArea)
                            .Rule([](Stage& s, tarmac::ContentRuleContext& ctx) {
                              // A merge that opens this stage stands its new customer on one of
                              // these zones.
                              ctx.RequireCount("zones", s.zones.size(), 1);
                              // Each entry is checked under its own name, such as zones[2], so a
                              // reported problem points at the exact reference.
                              for (size_t i = 0; i < s.zones.size(); ++i)
                                ctx.Require("zones[" + std::to_string(i) + "]", s.zones[i]);
                              ctx.Require("danceArea", s.danceArea);
                            })
                            .Done();
}  // namespace

}  // namespace Game::Scripts::Zones
