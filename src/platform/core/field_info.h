// Field descriptions for the registry: what content may set on a component or asset, with
// the member's kind and a type-erased address. The content loader reads and writes values
// through these; Instantiate remaps references through them. Built by the registry's
// Field(...) calls from the member's C++ type; nothing here is written by hand.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/color.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/operation.h"
#include "platform/math/quaternion.h"
#include "platform/core/response_event.h"
#include "platform/math/vector.h"

namespace tarmac {

class Component;
class SceneObject;
class Asset;

enum class FieldKind {
  Bool, Int, Float, Double, String, Vector2, Vector3, Quaternion, Color, Enum,
  ObjectRef,     // Ref<SceneObject>: a scene object, or the root of an object template
  ComponentRef,  // Ref<SomeComponent>
  AssetRef,      // Ref<SomeAsset>
  List,          // std::vector<element>
  Event,         // ResponseEvent<...>: targets bound by content
  Record,        // a plain struct declared with TARMAC_RECORD, its fields registered by name
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  // The member inside its owner (a component or an asset).
  std::function<void*(Object&)> address;
  // Fields of a record: the member inside the record, given the record's address.
  std::function<void*(void* record)> recordMember;

  // Enum: the content names of the values 0, 1, 2, ...
  std::vector<std::string> enumNames;

  // Refs: the referenced C++ type's name for messages, and typed access to the Ref<T>.
  // Records: the record's registered type name.
  std::string refType;
  std::function<bool(void* field, Object* target)> setRef;  // false when the target has the wrong type
  std::function<Object*(void* field)> getRef;

  // Lists: element description (its `address` is unused) and access to the vector.
  std::shared_ptr<FieldInfo> element;
  std::function<size_t(void* field)> listSize;
  std::function<void(void* field, size_t n)> listResize;
  std::function<void*(void* field, size_t i)> listAt;

  // Events: the kind of value the event raises, and binding a target: a component and one of
  // its operations, called with `fixed` when it holds a value, else with the raised value.
  OpArgKind eventArg = OpArgKind::None;
  std::function<void(void* field, Component& target, const OperationInfo& op, const OpArg& fixed)> bind;
  std::function<std::vector<Ref<Component>*>(void* field)> eventTargets;  // for remapping
};

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
template <class... A> std::true_type IsEventTest(const ResponseEvent<A...>*);
std::false_type IsEventTest(const void*);
// ResponseEvent<A...> itself or a type derived from it (the listeners' response events).
template <class T> struct IsEvent : decltype(IsEventTest(static_cast<const T*>(nullptr))) {};
template <class T>
concept ContentRecord = requires { T::kTarmacRecord; };

template <class T>
void DescribeRef(FieldInfo& f) {
  using Target = typename IsRef<T>::Target;
  if constexpr (std::is_same_v<Target, SceneObject>) f.kind = FieldKind::ObjectRef;
  else if constexpr (std::is_base_of_v<Asset, Target>) f.kind = FieldKind::AssetRef;
  else f.kind = FieldKind::ComponentRef;
  if constexpr (requires { Target::StaticTypeName(); }) f.refType = std::string(Target::StaticTypeName());
  else if constexpr (std::is_same_v<Target, SceneObject>) f.refType = "SceneObject";
  else f.refType = typeid(Target).name();
  f.setRef = [](void* field, Object* target) {
    auto& ref = *static_cast<T*>(field);
    if (!target) {
      ref.Reset();
      return true;
    }
    auto* t = dynamic_cast<Target*>(target);
    if (!t) return false;
    ref = T(t);
    return true;
  };
  f.getRef = [](void* field) -> Object* { return static_cast<T*>(field)->Get(); };
}

template <class T>
void Describe(FieldInfo& f);

// T is the member's own type: ResponseEvent<A...> or a type derived from it.
template <class T, class... A>
void DescribeEvent(FieldInfo& f, ResponseEvent<A...>*) {
  using E = T;
  static_assert(sizeof...(A) <= 1, "content events raise at most one value");
  f.kind = FieldKind::Event;
  if constexpr (sizeof...(A) == 1) f.eventArg = ArgKindOf<A...>();
  f.bind = [](void* field, Component& target, const OperationInfo& op, const OpArg& fixed) {
    static_cast<E*>(field)->Bind(target, op, fixed);
  };
  f.eventTargets = [](void* field) -> std::vector<Ref<Component>*> {
    std::vector<Ref<Component>*> out;
    for (auto& b : static_cast<E*>(field)->bound()) out.push_back(&b.target);
    return out;
  };
}

template <class T>
void DescribeList(FieldInfo& f) {
  using E = typename IsVector<T>::Element;
  f.kind = FieldKind::List;
  f.element = std::make_shared<FieldInfo>();
  f.element->name = f.name + "[]";
  Describe<E>(*f.element);
  f.listSize = [](void* field) { return static_cast<T*>(field)->size(); };
  f.listResize = [](void* field, size_t n) { static_cast<T*>(field)->resize(n); };
  f.listAt = [](void* field, size_t i) -> void* { return &(*static_cast<T*>(field))[i]; };
}

// Fills kind and access for a member of C++ type T (events are described by the registry,
// which knows OperationInfo).
template <class T>
void Describe(FieldInfo& f) {
  if constexpr (std::is_same_v<T, bool>) f.kind = FieldKind::Bool;
  else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(int), "content enums are int-sized");
    f.kind = FieldKind::Enum;
  }
  else if constexpr (std::is_same_v<T, int>) f.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<T, float>) f.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<T, double>) f.kind = FieldKind::Double;
  else if constexpr (std::is_same_v<T, std::string>) f.kind = FieldKind::String;
  else if constexpr (std::is_same_v<T, Vector2>) f.kind = FieldKind::Vector2;
  else if constexpr (std::is_same_v<T, Vector3>) f.kind = FieldKind::Vector3;
  else if constexpr (std::is_same_v<T, Quaternion>) f.kind = FieldKind::Quaternion;
  else if constexpr (std::is_same_v<T, Color>) f.kind = FieldKind::Color;
  else if constexpr (IsRef<T>::value) DescribeRef<T>(f);
  else if constexpr (IsVector<T>::value) DescribeList<T>(f);
  else if constexpr (IsEvent<T>::value) DescribeEvent<T>(f, static_cast<T*>(nullptr));
  else if constexpr (ContentRecord<T>) {
    f.kind = FieldKind::Record;
    f.refType = std::string(T::StaticTypeName());
  }
  else static_assert(sizeof(T) == 0, "this member type cannot be a content field");
}

}  // namespace detail
}  // namespace tarmac

// Declares a plain struct as a content record (a pool item, a saved record's starting values):
// its fields are registered with ComponentRegistry::RegisterRecord and set from content as a
// JSON object. Put it first in the struct body; the members after it are public.
#define TARMAC_RECORD(Type)                                            \
 public:                                                               \
  static constexpr bool kTarmacRecord = true;                          \
  static constexpr std::string_view StaticTypeName() { return #Type; } \
                                                                       \
 public:
