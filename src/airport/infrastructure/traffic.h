// Traffic: the airport's traffic bar and what moves it. CheckTraffic sits on a trigger volume
// over a stretch of road: each plane collider entering raises the bar's fill amount by one step
// and each leaving lowers it, as a 1 s tween (several sensors may share one bar; the image keeps
// the fill within 0 to 1, so steps lost at a bound are not remembered). TrafficBar is the bar's
// holder and Barrier the marker of a solid obstacle; neither has behaviour. The bar is display
// only. Scene components; main thread only.
//
//   {"type": "CheckTraffic", "fields": {"Fill": {"object": "UI/Traffic/Fill"}, "TrafficIncreaseValue": 0.1}}
#pragma once

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/core/object.h"

namespace tarmac {
class Collider;
struct Collision;
}  // namespace tarmac

class CheckTraffic : public tarmac::Component {
  TARMAC_COMPONENT(CheckTraffic)

  tarmac::Ref<tarmac::Image> Fill;  // the bar's image; its fill amount is animated
  float TrafficIncreaseValue = 0;   // one plane's step

  // Tween the fill amount from where it is now one step up or down over 1 s. Neither stops a
  // tween still running on the same image.
  void IncreaseTraffic();
  void DecreaseTraffic();

  void OnTriggerEnter(tarmac::Collider& other) override;
  void OnTriggerExit(tarmac::Collider& other) override;

 private:
  void TweenBy(float step);
};

// The traffic bar's holder: its image and a fill value kept for content. No behaviour.
class TrafficBar : public tarmac::Component {
  TARMAC_COMPONENT(TrafficBar)

  tarmac::Ref<tarmac::Image> Fill;
  float fillAmount = 0;

  void OnStart() override {}
};

// Marks a solid obstacle; it stops things only through its collider.
class Barrier : public tarmac::Component {
  TARMAC_COMPONENT(Barrier)
  void OnCollisionEnter(const tarmac::Collision&) override {}
};
