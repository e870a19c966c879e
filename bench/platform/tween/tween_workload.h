// The tween throughput workload shared by the native benchmark (tween_bench.cpp) and the wasm
// one (wasm/tween_bench_wasm.cpp): K active tweens, out-quad, 1 to 3 s each, every tween that
// completes replaced by a new one on a random target, so that K stay active. One tick is one
// tween step (TweenService::Advance) plus the respawning.
#pragma once

#include <random>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace tarmac::bench {

// A float owner in the manner of a UI image: a field, and a getter/setter pair.
struct Dial : Component {
  TARMAC_COMPONENT(Dial)
  float value = 0;
  float Value() const { return value; }
  void SetValue(float v) { value = v; }
};

// Many floats in one owner: the tween machinery itself, with the targets packed together.
struct Bank : Component {
  TARMAC_COMPONENT(Bank)
  float values[100000] = {};
};

enum class TweenLoad {
  // Reference: the smallest design of the kind, not the engine's service: plain records of a
  // raw target pointer, from, to, time, duration and easing in one array, swap-and-pop, no
  // liveness, ids or actions, targets packed side by side.
  PlainFloats,
  PlainPositions,
  // The engine's tween service.
  FloatPacked,     // Tween::Float(bank, bank.values[i], ...): one owner, floats side by side
  FloatField,      // Tween::Float(owner, owner.value, ...): written directly
  FloatAccessor,   // Tween::Float<&Dial::Value, &Dial::SetValue>: through the member functions
  FloatFunctions,  // Tween::Float(owner, getter, setter, ...): std::function getter and setter
  Position,        // Tween::Move: a root object's world position
};
inline constexpr int kTweenLoadCount = 7;

inline const char* TweenLoadName(TweenLoad load) {
  switch (load) {
    case TweenLoad::PlainFloats: return "reference: plain floats";
    case TweenLoad::PlainPositions: return "reference: plain positions";
    case TweenLoad::FloatPacked: return "float, packed";
    case TweenLoad::FloatField: return "float field";
    case TweenLoad::FloatAccessor: return "float accessor";
    case TweenLoad::FloatFunctions: return "float std::function";
    case TweenLoad::Position: return "position";
  }
  return "?";
}

// The reference design (see TweenLoad::PlainFloats).
template <class T>
class PlainTweens {
 public:
  struct Item {
    T* target;
    T from, to;
    float elapsed, duration;
    Ease ease;
  };
  void Add(T* target, T to, float duration) { items_.push_back({target, *target, to, 0, duration, Ease::OutQuad}); }
  void Advance(float dt) {
    for (std::size_t i = 0; i < items_.size();) {
      Item& it = items_[i];
      it.elapsed += dt;
      if (it.elapsed >= it.duration) {
        *it.target = it.to;
        it = items_.back();
        items_.pop_back();
        continue;
      }
      float e = EaseValue(it.ease, it.elapsed / it.duration);
      *it.target = it.from + (it.to - it.from) * e;
      ++i;
    }
  }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<Item> items_;
};

class TweenWorkload {
 public:
  // At most 100000 tweens.
  TweenWorkload(TweenLoad load, int count) : load_(load), count_(count), rng_(12345) {
    Scene& scene = engine_.CreateScene("bench");
    if (load == TweenLoad::PlainFloats || load == TweenLoad::PlainPositions) {
      bank_ = &scene.CreateObject("bank").AddComponent<Bank>();
      positions_.resize(count);
      for (int i = 0; i < count; ++i) Spawn(i);
      return;
    }
    for (int i = 0; i < count; ++i) {
      SceneObject& o = scene.CreateObject("o");
      objects_.push_back(&o);
      if (load != TweenLoad::Position && load != TweenLoad::FloatPacked) dials_.push_back(&o.AddComponent<Dial>());
    }
    if (load == TweenLoad::FloatPacked) bank_ = &objects_[0]->AddComponent<Bank>();
    for (int i = 0; i < count; ++i) Spawn(i);
    engine_.tweens().Advance(kDt, kDt);  // takes the new tweens up
  }

  [[gnu::noinline]] void Tick() {  // out of line, so that profiles see the tick
    if (load_ == TweenLoad::PlainFloats || load_ == TweenLoad::PlainPositions) {
      plainFloats_.Advance(kDt);
      plainPositions_.Advance(kDt);
      while (plainFloats_.Count() + plainPositions_.Count() < count_) {
        Spawn(std::uniform_int_distribution<int>(0, count_ - 1)(rng_));
        ++respawned_;
      }
      return;
    }
    TweenService& tweens = engine_.tweens();
    tweens.Advance(kDt, kDt);
    while (tweens.ActiveCount() < count_) {
      Spawn(std::uniform_int_distribution<int>(0, count_ - 1)(rng_));
      ++respawned_;
    }
  }

  long respawned() const { return respawned_; }

  static constexpr float kDt = 1.0f / 60;

 private:
  void Spawn(int i) {
    float duration = std::uniform_real_distribution<float>(1, 3)(rng_);
    float to = std::uniform_real_distribution<float>(-10, 10)(rng_);
    switch (load_) {
      case TweenLoad::PlainFloats:
        plainFloats_.Add(&bank_->values[i], to, duration);
        break;
      case TweenLoad::PlainPositions:
        plainPositions_.Add(&positions_[i], {to, to * 0.5f, -to}, duration);
        break;
      case TweenLoad::FloatPacked:
        Tween::Float(*bank_, bank_->values[i], to, duration);
        break;
      case TweenLoad::FloatField: {
        Dial& d = *dials_[i];
        Tween::Float(d, d.value, to, duration);
        break;
      }
      case TweenLoad::FloatAccessor:
        Tween::Float<&Dial::Value, &Dial::SetValue>(*dials_[i], to, duration);
        break;
      case TweenLoad::FloatFunctions: {
        Dial* d = dials_[i];
        Tween::Float(Ref<Object>(d), [d] { return d->value; }, [d](float v) { d->value = v; }, to, duration);
        break;
      }
      case TweenLoad::Position:
        Tween::Move(*objects_[i], {to, to * 0.5f, -to}, duration);
        break;
    }
  }

  Engine engine_;
  TweenLoad load_;
  int count_;
  std::mt19937 rng_;
  std::vector<SceneObject*> objects_;  // owned by the scene; alive for the whole run
  std::vector<Dial*> dials_;
  Bank* bank_ = nullptr;
  std::vector<Vector3> positions_;
  PlainTweens<float> plainFloats_;
  PlainTweens<Vector3> plainPositions_;
  long respawned_ = 0;
};

}  // namespace tarmac::bench
