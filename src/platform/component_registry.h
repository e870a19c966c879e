// The component registry: for every component type that content may name, its type name, a
// factory, and the operations content may bind (button clicks, listener responses). Types
// register once, next to their class, at static-initialisation time; the registry is read-only
// afterwards. Owned by the process.
//
//   static const bool registered = tarmac::ComponentRegistry::Global()
//       .Register<PlaneSpawners>().Op("AddPlane", &PlaneSpawners::AddPlane).Done();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/component.h"

namespace tarmac {

class CloneMap;

// The argument a bound operation receives: none, or the raised value of a listener.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class OpArgKind { None, Bool, Int, Float, String };

struct OperationInfo {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  std::function<void(Component&, const OpArg&)> invoke;
};

struct ComponentTypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<OperationInfo> operations;
  // Points refs inside an instantiated copy at the copies (set by field registration).
  std::vector<std::function<void(Component&, const CloneMap&)>> remappers;

  const OperationInfo* FindOperation(std::string_view op) const;
};

namespace detail {
template <class A>
constexpr OpArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return OpArgKind::Bool;
  else if constexpr (std::is_same_v<D, int>) return OpArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return OpArgKind::Float;
  else return OpArgKind::String;
}
// Reads the argument, converting between number kinds; a missing one reads as zero/empty.
template <class A>
std::decay_t<A> ArgAs(const OpArg& a) {
  using D = std::decay_t<A>;
  if (auto* v = std::get_if<D>(&a)) return *v;
  if constexpr (std::is_arithmetic_v<D>) {
    if (auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
    if (auto* f = std::get_if<float>(&a)) return static_cast<D>(*f);
    if (auto* b = std::get_if<bool>(&a)) return static_cast<D>(*b);
  }
  return D{};
}
}  // namespace detail

class ComponentRegistry;

template <class T>
class ComponentTypeBuilder {
 public:
  ComponentTypeBuilder(ComponentRegistry& r, ComponentTypeInfo& info) : registry_(r), info_(info) {}

  // An operation without an argument, or with one bool, int, float or string argument.
  template <class C>
  ComponentTypeBuilder& Op(std::string name, void (C::*fn)()) {
    info_.operations.push_back({std::move(name), OpArgKind::None,
                                [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  ComponentTypeBuilder& Op(std::string name, void (C::*fn)(A)) {
    info_.operations.push_back({std::move(name), detail::ArgKindOf<A>(), [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(detail::ArgAs<A>(a));
                                }});
    return *this;
  }
  ComponentTypeInfo& info() { return info_; }
  ComponentRegistry& registry() { return registry_; }
  bool Done() const { return true; }

 private:
  ComponentRegistry& registry_;
  ComponentTypeInfo& info_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T>
  ComponentTypeBuilder<T> Register(std::string_view name = T::StaticTypeName()) {
    ComponentTypeInfo& info = Add(std::string(name));
    info.create = [] { return std::make_unique<T>(); };
    return ComponentTypeBuilder<T>(*this, info);
  }

  const ComponentTypeInfo* Find(std::string_view name) const;
  std::vector<std::string> TypeNames() const;

  // Applies the registered remappers of the component's type (Component::RemapReferences).
  static void RemapFields(Component& c, const CloneMap& map);

 private:
  ComponentTypeInfo& Add(std::string name);
  std::map<std::string, std::unique_ptr<ComponentTypeInfo>, std::less<>> types_;
};

}  // namespace tarmac
