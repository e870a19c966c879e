// Particle effects: a named effect that the front end plays where its object is. The engine
// keeps only what the view needs: how many times it was played (a front end starts the effect
// each time the count grows) and whether a play is still running. A play lasts `duration`
// seconds of game time unless the effect loops. With playOnAwake the effect plays each time it
// becomes active and enabled.
//
//   customer.initializeEffect->Play();
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace tarmac {

// How an effect looks, for the front end (content field "kind"), in its colour.
enum class EffectKind : int { Confetti, Coins, Smoke, Splash };

class ParticleEffect final : public Component {
  TARMAC_COMPONENT(ParticleEffect)
  std::string effect;      // the effect's name
  EffectKind kind = EffectKind::Confetti;
  Color color = Color::White();
  float duration = 1;      // seconds of game time
  bool loop = false;
  bool playOnAwake = true;

  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return _playCount; }

  void OnEnable() override;

 private:
  double Now() const;

  int _playCount = 0;
  bool _playing = false;
  double _startedAt = 0;
};

}  // namespace tarmac
