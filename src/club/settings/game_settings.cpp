/*
 * Registers the GameSettings asset type, naming each table for content and attaching a rule that
 * checks the table sizes. The rule reports through its context and changes no value.
 */
#include "club/settings/game_settings.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"

namespace Game::Scripts::Settings {
namespace {

// The most customer levels the State enumeration has.
constexpr std::size_t kMaxLevels = 10;

const bool registered = tarmac::ComponentRegistry::Global()
                            .RegisterAsset<GameSettings>()
                            .Field("customerLevelIncome", &GameSettings::customerLevelIncome)
                            .Field("customerIncomeMultiplier", &GameSettings::customerIncomeMultiplier)
                            .Field("incomeMultiplierCost", &GameSettings::incomeMultiplierCost)
                            .Field("addPeopleCostMultiplier", &GameSettings::addPeopleCostMultiplier)
                            .Field("mergePeopleCost", &GameSettings::mergePeopleCost)
                            .Field("sizeUpgradeCost", &GameSettings::sizeUpgradeCost)
                            .Rule([](GameSettings& s, tarmac::ContentRuleContext& ctx) {
                              // Reports an empty table; the upper limit is tested separately
                              // below.
                              ctx.RequireCount("customerLevelIncome", s.customerLevelIncome.size(), 1);
                              // Ten entries pass and eleven are reported, because a customer's
                              // level is a State value and an eleventh entry would have no level
                              // to belong to.
                              if (s.customerLevelIncome.size() > kMaxLevels)
                                ctx.Problem("customerLevelIncome",
                                            "has " + std::to_string(s.customerLevelIncome.size()) +
                                                " entries; there are at most " + std::to_string(kMaxLevels) +
                                                " customer levels");
                              // These two need a first entry because StepIndex has no entry to
                              // fall back on in an empty table and returns -1.
                              ctx.RequireCount("customerIncomeMultiplier", s.customerIncomeMultiplier.size(), 1);
                              ctx.RequireCount("incomeMultiplierCost", s.incomeMultiplierCost.size(), 1);
                            })
                            .Done();

}  // namespace
}  // namespace Game::Scripts::Settings
