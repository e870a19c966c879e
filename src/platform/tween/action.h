// TweenAction: what a tween runs when it starts or completes. A callable with no arguments,
// kept inside the action when its captures fit in kInline bytes (a few refs and values), so that
// starting tweens with actions in play allocates nothing; larger ones are kept on the heap.
// Move-only; an empty action (default, nullptr, an empty std::function) does nothing.
//
//   TweenAction done = [self, rest] { Tween::RotateLocal(self, rest, 0.5f); };
//   if (done) done();
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace tarmac {

class TweenAction {
 public:
  static constexpr std::size_t kInline = 48;

  TweenAction() = default;
  TweenAction(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, TweenAction> && std::is_invocable_v<D&>>>
  TweenAction(F&& f) {  // NOLINT: a callable converts, as to std::function
    if constexpr (IsFunction<D>::value || std::is_pointer_v<D>) {
      if (!f) return;  // an empty std::function or a null function pointer
    }
    if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<D>) {
      new (buffer_) D(std::forward<F>(f));
      ops_ = &InlineOps<D>;
    } else {
      *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(f));
      ops_ = &HeapOps<D>;
    }
  }
  TweenAction(TweenAction&& o) noexcept { Take(o); }
  TweenAction& operator=(TweenAction&& o) noexcept {
    if (this != &o) {
      Reset();
      Take(o);
    }
    return *this;
  }
  TweenAction(const TweenAction&) = delete;
  TweenAction& operator=(const TweenAction&) = delete;
  ~TweenAction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() {
    if (ops_) ops_->call(buffer_);
  }
  void Reset() {
    if (ops_) ops_->destroy(buffer_);
    ops_ = nullptr;
  }

 private:
  template <class T>
  struct IsFunction : std::false_type {};
  template <class R, class... A>
  struct IsFunction<std::function<R(A...)>> : std::true_type {};

  struct Ops {
    void (*call)(void*);
    void (*move)(void* from, void* to);  // into empty storage; `from` is left destroyed
    void (*destroy)(void*);
  };
  template <class D>
  static constexpr Ops InlineOps = {
      [](void* b) { (*std::launder(reinterpret_cast<D*>(b)))(); },
      [](void* from, void* to) {
        D* f = std::launder(reinterpret_cast<D*>(from));
        new (to) D(std::move(*f));
        f->~D();
      },
      [](void* b) { std::launder(reinterpret_cast<D*>(b))->~D(); },
  };
  template <class D>
  static constexpr Ops HeapOps = {
      [](void* b) { (**reinterpret_cast<D**>(b))(); },
      [](void* from, void* to) { *reinterpret_cast<D**>(to) = *reinterpret_cast<D**>(from); },
      [](void* b) { delete *reinterpret_cast<D**>(b); },
  };
  void Take(TweenAction& o) {
    if (!o.ops_) return;
    o.ops_->move(o.buffer_, buffer_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buffer_[kInline];
  const Ops* ops_ = nullptr;
};

}  // namespace tarmac
