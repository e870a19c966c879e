/*
 * Plays a popup as three tweens started together in Play: a rise, a shrink and a fade. The first
 * showing starts from OnStart; a later activation only sets a flag in OnEnable, and the next
 * OnUpdate starts it. The fade drives fadeFloat, OnUpdate copies that into the text's opacity, and
 * the fade's completion calls Finish, which deactivates or destroys the object.
 */
#include "progress/floating_text.h"

#include "foundation/pool/object_pooler.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kRise = 40;
constexpr float kRiseSeconds = 1.0f;
constexpr float kShrinkTo = 0.5f;
constexpr float kShrinkSeconds = 1.1f;
constexpr float kFadeTo = 0.7f;
constexpr float kFadeSeconds = 0.7f;
}  // namespace

bool FloatingText::Pooled() const {
  tarmac::SceneObject* parent = gameObject().parent();
  return parent && parent->GetComponent<ObjectPooler>() != nullptr;
}

void FloatingText::OnStart() {
  restScale_ = transform().localScale();
  Play();
}

void FloatingText::OnEnable() {
  // A pooled popup shown again plays on its next frame, once whoever activated it has placed it.
  if (played_) replayPending_ = true;
}

void FloatingText::OnDisable() {
  // Back in the pool: stop mid-animation and rest for the next showing.
  tarmac::Tween::Kill(*this);
  // The rise and the shrink run on the object and the fade on this component, so each target needs
  // its own kill.
  tarmac::Tween::Kill(gameObject());
  replayPending_ = false;
  // Before OnStart has run, restScale_ is still one, and restoring it would overwrite the object's
  // own scale.
  if (played_) transform().SetLocalScale(restScale_);
}

void FloatingText::OnUpdate() {
  if (replayPending_) {
    replayPending_ = false;
    Play();
  }
  if (tarmac::Text3D* t = text.Get()) t->SetOpacity(fadeFloat);
}

void FloatingText::Play() {
  played_ = true;
  text = tarmac::Ref<tarmac::Text3D>(gameObject().GetComponent<tarmac::Text3D>());
  fadeFloat = 1;
  float y = transform().position().y;
  tarmac::Tween::MoveY(gameObject(), y + kRise, kRiseSeconds);
  tarmac::Tween::Scale(gameObject(), kShrinkTo, kShrinkSeconds);
  // The shortest of the three tweens, so its end decides how long the popup lives.
  tarmac::Tween::Float(*this, fadeFloat, kFadeTo, kFadeSeconds).OnComplete([self = tarmac::Ref<FloatingText>(this)] {
    if (FloatingText* t = self.Get()) t->Finish();
  });
}

void FloatingText::Finish() {
  if (Pooled()) {
    gameObject().SetActive(false);
  } else {
    tarmac::Engine::Current().Destroy(gameObject());
  }
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<FloatingText>()
                            .Field("fadeFloat", &FloatingText::fadeFloat)
                            .Field("text", &FloatingText::text)
                            .Field("img", &FloatingText::img)
                            .Done();
}  // namespace
