// InspectorButtonAttribute: an authoring annotation for a field of a component. It names an
// operation of the same component, which authoring tools may offer as a button shown with the
// field; the game itself never reads it. Declare it right after the field it annotates.
//
//   int ballCount = 3;
//   static inline const InspectorButtonAttribute ballCountButton{"Respawn"};  // on ballCount
#pragma once

#include <string>
#include <utility>

class InspectorButtonAttribute {
 public:
  explicit InspectorButtonAttribute(std::string methodName) : MethodName(std::move(methodName)) {}

  std::string MethodName;  // the operation the tool's button runs
};
