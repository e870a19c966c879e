// FloatingText: the income popup over a gate. Each time it is shown it rises 40 units, shrinks
// towards half size and fades to 0.7 opacity; when the fade ends (after 0.7 s) it goes away.
// A popup that is a copy of an object pool (its parent holds an ObjectPooler) goes away by
// deactivating itself, back into the pool, and plays afresh from the pose it is given at every
// activation; any other popup destroys its object, as a one-off effect. The words come with
// the template (the gate that shows an income popup writes the amount); this component never
// writes them.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "platform/math/vector.h"

class FloatingText : public tarmac::Component {
  TARMAC_COMPONENT(FloatingText)

  float fadeFloat = 1;   // the opacity applied to the text every frame
  double IncomeVal = 0;  // kept for content; not read
  tarmac::Ref<tarmac::Text3D> text;
  tarmac::Ref<tarmac::Image> img;  // kept for content; not read

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Play();
  void Finish();
  bool Pooled() const;

  bool played_ = false;       // the first showing has started
  bool replayPending_ = false;
  tarmac::Vector3 restScale_ = tarmac::Vector3::One();
};
