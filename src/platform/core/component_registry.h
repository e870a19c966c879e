// The type registry: for every component and asset type that content may name, its type name,
// a factory, its content fields (name, kind, default from the type's constructor) and the
// operations content may bind (button clicks, listener responses). Types register once, next
// to their class, at static-initialisation time; the registry is read-only afterwards.
// Run-time fields that are not registered cannot be set from content.
//
//   static const bool registered = tarmac::ComponentRegistry::Global()
//       .Register<PlaneSpawners>()
//       .Field("addPlaneButtonCost", &PlaneSpawners::addPlaneButtonCost)
//       .Op("AddPlane", &PlaneSpawners::AddPlane)
//       .Done();
// Content rules take a ContentRuleContext (content_rule_context.h) to report problems.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/field_info.h"
#include "platform/core/operation.h"

namespace tarmac {

class CloneMap;
struct ContentRuleContext;

struct TypeInfo {
  std::string name;
  bool isAsset = false;
  bool isRecord = false;  // a plain struct (TARMAC_RECORD): fields only, no factory
  std::function<std::unique_ptr<Component>()> createComponent;  // components
  std::function<std::unique_ptr<Asset>()> createAsset;          // assets
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Content rules checked when content is loaded (list lengths, required references, ...):
  // each reports problems through the context. See content loading.
  std::vector<std::function<void(Object&, ContentRuleContext&)>> rules;

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
};
using ComponentTypeInfo = TypeInfo;

class ComponentRegistry;

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A content field for a member; its default is the value the constructor gives.
  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    detail::Describe<M>(f);
    if constexpr (std::is_base_of_v<Object, T>)
      f.address = [member](Object& o) -> void* { return &(static_cast<T&>(o).*member); };
    else
      f.recordMember = [member](void* record) -> void* { return &(static_cast<T*>(record)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // An enum field, with the names content writes for the values 0, 1, 2, ...
  template <class C, class M>
  TypeBuilder& Enum(std::string name, M C::*member, std::initializer_list<const char*> names) {
    Field(std::move(name), member);
    auto& f = info_.fields.back();
    for (const char* n : names) f.enumNames.emplace_back(n);
    return *this;
  }
  // An operation without an argument, or with one bool, int, float or string argument.
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)()) {
    info_.operations.push_back({std::move(name), OpArgKind::None,
                                [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  TypeBuilder& Op(std::string name, void (C::*fn)(A)) {
    info_.operations.push_back({std::move(name), detail::ArgKindOf<A>(), [fn](Component& c, const OpArg& a) {
                                  (static_cast<T&>(c).*fn)(detail::ArgAs<A>(a));
                                }});
    return *this;
  }
  // A content rule, run at load time on each instance (see content loading).
  TypeBuilder& Rule(std::function<void(T&, ContentRuleContext&)> rule) {
    info_.rules.push_back([rule](Object& o, ContentRuleContext& ctx) { rule(static_cast<T&>(o), ctx); });
    return *this;
  }
  TypeInfo& info() { return info_; }
  bool Done() const { return true; }

 private:
  TypeInfo& info_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T>
  TypeBuilder<T> Register(std::string_view name = T::StaticTypeName()) {
    TypeInfo& info = Add(std::string(name));
    info.createComponent = [] { return std::make_unique<T>(); };
    return TypeBuilder<T>(info);
  }
  template <class T>
  TypeBuilder<T> RegisterAsset(std::string_view name = T::StaticTypeName()) {
    TypeInfo& info = Add(std::string(name));
    info.isAsset = true;
    info.createAsset = [] { return std::make_unique<T>(); };
    return TypeBuilder<T>(info);
  }
  // A plain struct declared with TARMAC_RECORD, usable as a field (or list element) type.
  template <class T>
  TypeBuilder<T> RegisterRecord(std::string_view name = T::StaticTypeName()) {
    TypeInfo& info = Add(std::string(name));
    info.isRecord = true;
    return TypeBuilder<T>(info);
  }

  const TypeInfo* Find(std::string_view name) const;
  std::vector<std::string> TypeNames() const;

  // Points registered ref fields (and lists of refs) of an instantiated copy at the copies.
  static void RemapFields(Component& c, const CloneMap& map);

 private:
  TypeInfo& Add(std::string name);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

}  // namespace tarmac
