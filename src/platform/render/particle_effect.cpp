/*
 * Counts plays and works out from the engine's game clock whether the latest one is still running.
 * Nothing is updated per frame: Play stores a start time and isPlaying compares it with the clock
 * on demand, so _playing stays set after a play has run out.
 */
#include "platform/render/particle_effect.h"

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/core/scene_object.h"

namespace tarmac {

double ParticleEffect::Now() const {
  Engine* e = HasOwner() ? gameObject().engine() : nullptr;
  return e ? e->clock().time : 0.0;
}

// Playing again during a play restarts its time and still raises the count.
void ParticleEffect::Play() {
  _playCount++;
  _playing = true;
  _startedAt = Now();
}

void ParticleEffect::Stop() { _playing = false; }

// With duration 1 and a start at 10, this is true at 10.9 and false from 11 on.
bool ParticleEffect::isPlaying() const { return _playing && (loop || Now() - _startedAt < duration); }

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play();
}

namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<ParticleEffect>()
                            .Field("effect", &ParticleEffect::effect)
                            .Enum("kind", &ParticleEffect::kind, {"Confetti", "Coins", "Smoke", "Splash"})
                            .Field("color", &ParticleEffect::color)
                            .Field("duration", &ParticleEffect::duration)
                            .Field("loop", &ParticleEffect::loop)
                            .Field("playOnAwake", &ParticleEffect::playOnAwake)
                            .Op("Play", &ParticleEffect::Play)
                            .Op("Stop", &ParticleEffect::Stop)
                            .Done();
}  // namespace

}  // namespace tarmac
