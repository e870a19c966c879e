// A problem found in content: which file, which object in it (a path of names, "Gates/Gate 1"),
// which field ("Gate.model", "transform.position", "PlaneSpawners.MergePoints[3]"), and what is
// wrong. Malformed JSON also carries the line and column. Plain value type.
//
//   for (auto& p : report.problems) std::puts(p.ToString().c_str());
//   // assets/scenes/airport.scene.json: Gates/Gate 1: Gate.model: no object at path 'Model'
#pragma once

#include <string>

namespace tarmac {

struct ContentProblem {
  std::string file;
  std::string object;  // empty for the file as a whole (and for assets)
  std::string field;   // empty when the problem is not about one field
  std::string message;
  int line = 0;        // 1-based; 0 when unknown
  int column = 0;

  // "file:line:column: message" or "file: object: field: message" (empty parts left out), with
  // control characters and bytes that are not UTF-8 escaped (PrintableText, log.h).
  std::string ToString() const;
};

}  // namespace tarmac
