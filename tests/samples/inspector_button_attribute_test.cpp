#include <gtest/gtest.h>

#include "samples/inspector_button_attribute.h"

namespace {

// Declared beside a field, as authoring code reads it; the game never does.
struct Annotated {
  int ballCount = 3;
  static inline const InspectorButtonAttribute ballCountButton{"Respawn"};
};

TEST(InspectorButtonAttributeTest, RecordsTheOperationNameItWasGiven) {
  EXPECT_EQ(Annotated::ballCountButton.MethodName, "Respawn");
}

}  // namespace
