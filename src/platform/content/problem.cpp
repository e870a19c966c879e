#include "platform/content/problem.h"

#include "platform/core/log.h"

namespace tarmac {

std::string ContentProblem::ToString() const {
  std::string out = file.empty() ? std::string("<content>") : file;
  if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
  if (!object.empty()) out += ": " + object;
  if (!field.empty()) out += ": " + field;
  out += ": " + message;
  // Names and strings from content may hold anything: never raw control characters or NULs.
  return PrintableText(out);
}

}  // namespace tarmac
