#include "platform/content/rule_context.h"

namespace tarmac {

void ContentRuleContext::Problem(std::string_view field, std::string_view message) {
  ContentProblem p;
  p.file = file_;
  p.object = objectPath_;
  if (!field.empty()) p.field = fieldPrefix_ + std::string(field);
  else if (!fieldPrefix_.empty() && fieldPrefix_.back() == '.') p.field = fieldPrefix_.substr(0, fieldPrefix_.size() - 1);
  p.message = std::string(message);
  sink_->push_back(std::move(p));
  reported_++;
}

bool ContentRuleContext::RequireCount(std::string_view field, size_t count, size_t atLeast) {
  if (count >= atLeast) return true;
  Problem(field, "needs at least " + std::to_string(atLeast) + (atLeast == 1 ? " entry" : " entries") +
                     ", has " + std::to_string(count));
  return false;
}

bool ContentRuleContext::RequireTemplate(std::string_view field, const Ref<SceneObject>& ref) {
  if (!Require(field, ref)) return false;
  if (IsTemplate(ref.Get())) return true;
  Problem(field, "must name an object template ({\"template\": ...}), not an object of the scene");
  return false;
}

}  // namespace tarmac
