// Easing curves for tweens: plain float(float) functions of the linear progress t in [0, 1],
// each with f(0) = 0 and f(1) = 1 (in between, the back and elastic curves leave [0, 1]). One
// table, indexed by Ease; the tween service evaluates them through EaseValue. Pure functions,
// no state.
//
//   float e = tarmac::EaseValue(tarmac::Ease::OutBounce, 0.5f);   // 0.765625
//   tarmac::EaseFunction f = tarmac::kEaseTable[int(tarmac::Ease::InOutBack)];
//
// The formulas are the standard easing equations with their usual constants:
//   Linear      t
//   OutQuad     1 - (1 - t)^2                                     (the tween service's default)
//   InOutCubic  t < 1/2 ? 4 t^3 : 1 - (2 - 2t)^3 / 2
//   InOutBack   c = 1.70158 * 1.525;
//               t < 1/2 ? (2t)^2 ((c + 1) 2t - c) / 2 : ((2t - 2)^2 ((c + 1)(2t - 2) + c) + 2) / 2
//               (dips to about -0.1 before the start and overshoots to about 1.1 before the end)
//   OutBounce   four parabolic bounces of decreasing height (n = 7.5625, d = 2.75):
//               t < 1/d    n t^2
//               t < 2/d    n (t - 1.5/d)^2 + 0.75
//               t < 2.5/d  n (t - 2.25/d)^2 + 0.9375
//               otherwise  n (t - 2.625/d)^2 + 0.984375
//   OutElastic  t = 0 ? 0 : t = 1 ? 1 : 2^(-10 t) sin((10 t - 0.75) 2 pi / 3) + 1
//               (a decaying oscillation about 1 with a period of 0.3)
#pragma once

#include <cmath>
#include <string_view>

namespace tarmac {

// Int-sized so that content can name it (component fields of this type).
enum class Ease : int { Linear, OutQuad, InOutCubic, InOutBack, OutBounce, OutElastic };
inline constexpr int kEaseCount = 6;

using EaseFunction = float (*)(float);

inline float EaseLinear(float t) { return t; }

inline float EaseOutQuad(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u;
}

inline float EaseInOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  float u = 2.0f - 2.0f * t;
  return 1.0f - u * u * u * 0.5f;
}

inline float EaseInOutBack(float t) {
  constexpr float c = 1.70158f * 1.525f;
  if (t < 0.5f) {
    float u = 2.0f * t;
    return u * u * ((c + 1.0f) * u - c) * 0.5f;
  }
  float u = 2.0f * t - 2.0f;
  return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
}

inline float EaseOutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

inline float EaseOutElastic(float t) {
  constexpr float c = 2.0f * 3.14159265358979323846f / 3.0f;
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
}

// Indexed by static_cast<int>(Ease).
inline constexpr EaseFunction kEaseTable[kEaseCount] = {
    EaseLinear, EaseOutQuad, EaseInOutCubic, EaseInOutBack, EaseOutBounce, EaseOutElastic,
};

// The curve's value at t (not clamped). A value outside the enumeration eases linearly.
inline float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return EaseLinear(t);
    case Ease::OutQuad: return EaseOutQuad(t);
    case Ease::InOutCubic: return EaseInOutCubic(t);
    case Ease::InOutBack: return EaseInOutBack(t);
    case Ease::OutBounce: return EaseOutBounce(t);
    case Ease::OutElastic: return EaseOutElastic(t);
  }
  return t;
}

// The content name of each easing ("Linear", "OutQuad", ...); "" outside the enumeration.
inline std::string_view EaseName(Ease ease) {
  constexpr std::string_view names[kEaseCount] = {"Linear",    "OutQuad",   "InOutCubic",
                                                  "InOutBack", "OutBounce", "OutElastic"};
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? names[i] : std::string_view();
}

}  // namespace tarmac
