// Road: a road piece whose model drops in from 200 units behind and bounces into place on the
// road's first active frame (at scene start, or when the road-expansion upgrade opens it). The
// slide runs on real time. Scene component; main thread only.
//
//   {"type": "Road", "fields": {"model": {"object": "Road 1/Model"}, "delay": 0.2}}
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

class Road : public tarmac::Component {
  TARMAC_COMPONENT(Road)

  tarmac::Ref<tarmac::SceneObject> model;  // the visible part that slides in
  float delay = 0.1f;                      // seconds before the slide starts

  void OnStart() override;
};
