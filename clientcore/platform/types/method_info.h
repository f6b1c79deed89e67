// MethodInfo: a handle to a method or constructor of a registered type.
//
// A method has a name, parameters (name, type, whether a default exists),
// a return type (System.Void when it returns nothing), static/public/virtual
// flags, its own generic parameters when it is a generic method, the type
// that declares it and its base definition (the root of its override chain).
// Constructors are methods named ".ctor" that answer IsConstructor().
//
//   MethodInfo add = ...;  // "Engine.Vec3 op_Addition(Engine.Vec3, Engine.Vec3)"
//   BoxedValue sum = add.Invoke({}, {Box(a), Box(b)});
//
// Thread-safety: handles are immutable; Invoke is as thread-safe as the
// method it calls.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

namespace internal {
struct MethodData;
}

struct ParameterInfo {
  std::string name = {};
  TypeRef type = {};
  int position = 0;
  bool hasDefaultValue = false;
};

class MethodInfo {
 public:
  MethodInfo() noexcept = default;
  explicit MethodInfo(const internal::MethodData* data) noexcept : data_(data) {}

  bool IsEmpty() const noexcept { return data_ == nullptr; }
  explicit operator bool() const noexcept { return data_ != nullptr; }
  friend bool operator==(MethodInfo, MethodInfo) noexcept = default;
  const internal::MethodData* Data() const noexcept { return data_; }

  // REQUIRES for every member below: !IsEmpty().
  const std::string& Name() const;
  TypeRef DeclaringType() const;
  TypeRef ReturnType() const;
  std::span<const ParameterInfo> GetParameters() const;
  bool IsStatic() const;
  bool IsPublic() const;
  bool IsVirtual() const;
  bool IsConstructor() const;
  bool IsGenericMethod() const;
  // The method's own generic parameters.
  std::span<const TypeRef> GetGenericArguments() const;
  // The method this one overrides at the root of its chain; itself otherwise.
  MethodInfo GetBaseDefinition() const;
  // Attributes given at registration, on the method and on the parameter at
  // `position` (an empty span for a position without any or out of range).
  std::span<const BoxedValue> GetCustomAttributes() const;
  std::span<const BoxedValue> GetParameterAttributes(int position) const;
  // Whether an attribute of `attributeType` (or derived from it) is on the method.
  bool IsDefined(TypeRef attributeType) const;
  // "Int32 Add(Int32, Int32)", "System.String Describe(Engine.Vec3)":
  // primitive and nested types show their simple names, others their full
  // names.
  const std::string& ToString() const;

  // Calls the method: `target` is ignored for static methods and
  // constructors. Throws ArgumentException when the argument count or a type
  // does not fit, ArgumentNullException for an instance method without
  // target, InvalidOperationException for an open generic method, and
  // TargetInvocationException, carrying the method's own error as inner
  // exception, when the method fails.
  BoxedValue Invoke(const BoxedValue& target, std::span<const BoxedValue> arguments) const;
  BoxedValue Invoke(const BoxedValue& target, std::initializer_list<BoxedValue> arguments) const;

 private:
  const internal::MethodData* data_ = nullptr;
};

}  // namespace Platform::Types
