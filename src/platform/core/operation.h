// Operations content may bind: a name, the kind of argument it takes, and a type-erased call.
// Registered per component type (component_registry.h).
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

namespace tarmac {

class Component;

// The argument a bound operation receives: none, a fixed value from content, or the value a
// listener raised.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class OpArgKind { None, Bool, Int, Float, String };

struct OperationInfo {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  std::function<void(Component&, const OpArg&)> invoke;
};

namespace detail {
// An empty type (a "no value" marker such as a void channel's payload) carries nothing.
template <class A>
constexpr OpArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_empty_v<D>) return OpArgKind::None;
  else if constexpr (std::is_same_v<D, bool>) return OpArgKind::Bool;
  else if constexpr (std::is_same_v<D, int>) return OpArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return OpArgKind::Float;
  else return OpArgKind::String;
}
// Reads the argument, converting between number kinds (floats saturate into ints); a missing
// one reads as zero/empty.
template <class A>
std::decay_t<A> ArgAs(const OpArg& a) {
  using D = std::decay_t<A>;
  if (auto* v = std::get_if<D>(&a)) return *v;
  if constexpr (std::is_arithmetic_v<D>) {
    if (auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
    if (auto* f = std::get_if<float>(&a)) {
      // A float beyond an int's range (or not a number) would be undefined: it saturates.
      if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool>) {
        if (!(*f == *f)) return D{};
        if (*f >= static_cast<float>(std::numeric_limits<D>::max())) return std::numeric_limits<D>::max();
        if (*f <= static_cast<float>(std::numeric_limits<D>::lowest())) return std::numeric_limits<D>::lowest();
      }
      return static_cast<D>(*f);
    }
    if (auto* b = std::get_if<bool>(&a)) return static_cast<D>(*b);
  }
  return D{};
}
template <class... Args>
OpArg ToOpArg(const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return std::monostate{};
  } else if constexpr ((std::is_empty_v<std::decay_t<Args>> && ...)) {
    return std::monostate{};
  } else if constexpr ((std::is_constructible_v<OpArg, const Args&> && ...)) {
    return OpArg(args...);
  } else {
    return std::monostate{};  // values content cannot carry (object refs) reach no bound operation
  }
}
}  // namespace detail
}  // namespace tarmac
