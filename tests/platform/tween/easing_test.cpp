#include "platform/tween/easing.h"

#include <gtest/gtest.h>

using namespace tarmac;

namespace {

TEST(EasingTest, ValuesAtQuarters) {
  // Worked out from the standard formulas, independently of the code.
  struct Case {
    Ease ease;
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
  } cases[] = {
      {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
      {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
      {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
      {Ease::InOutBack, {0, -0.09968184f, 0.5f, 1.09968184f, 1}},
      {Ease::OutBounce, {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
      {Ease::OutElastic, {0, 0.91161165f, 1.015625f, 1.00552427f, 1}},
  };
  const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(EaseValue(c.ease, ts[i]), c.at[i], 2e-6f) << EaseName(c.ease) << " at " << ts[i];
      EXPECT_EQ(kEaseTable[static_cast<int>(c.ease)](ts[i]), EaseValue(c.ease, ts[i])) << EaseName(c.ease);
    }
    // The ends are exact, so a tween that eases to 1 lands on its end value.
    EXPECT_EQ(EaseValue(c.ease, 0), 0.0f) << EaseName(c.ease);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.0f) << EaseName(c.ease);
  }
}

TEST(EasingTest, NamesAndValuesOutsideTheEnumeration) {
  EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
  EXPECT_EQ(EaseName(Ease::OutElastic), "OutElastic");
  Ease bad = static_cast<Ease>(99);
  EXPECT_EQ(EaseName(bad), "");
  EXPECT_EQ(EaseValue(bad, 0.3f), 0.3f);
}

}  // namespace
