// The run-time type facility: start here.
//
// A TypeRef is a pointer-sized handle to an interned, immutable type
// descriptor. Equality is
// identity, so a TypeRef is a cheap hash-map key; an empty TypeRef means "no
// type" and is what every lookup answers when nothing is found.
//
//   TypeRef list = FindType("System.Collections.Generic.List`1");
//   TypeRef ints = list.MakeGenericType({TypeOf<int>()});
//   ints.GetFullName()                  // "System.Collections.Generic.List`1[System.Int32]"
//   ints.GetGenericTypeDefinition()  // == list
//   TypeOf<int>().MakeArrayType(2).GetName()  // "Int32[,]"
//
// Names: generic definitions carry the "`N" arity
// suffix, nested types join their enclosing type with '+', and the full name
// of a constructed type lists its arguments' full names in brackets (without
// assembly qualification).
//
// Related headers: boxed_value.h (dynamically typed values), type_of.h (the
// typed C++ face: TypeOf<T>, Box, Unbox<T>), assembly.h (assemblies and
// lookup by name), method_info.h / field_info.h (members), registration.h
// (how game code adds its own types), builtin_types.h (the built-in
// definitions), enums.h, conversion.h, decimal.h, callable.h.
//
// Thread-safety: types are registered at start-up (see registration.h) before
// other threads use the facility. After that every query here is safe from
// any thread, including MakeArrayType and MakeGenericType, which intern the
// types they make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/flags.h"

namespace Platform::Types {

namespace internal {
struct TypeData;
}

class Assembly;
class BoxedValue;
class FieldInfo;
class MethodInfo;

enum class TypeKind : std::uint8_t {
  Class,      // reference types, including string, arrays' base and delegates
  ValueType,  // structs, including decimal, optional values and value tuples
  Interface,
  Enum,
  Primitive,         // bool, char, the integer types, float and double
  Array,             // see GetElementType() and GetArrayRank()
  GenericParameter,  // T of a generic definition or of a generic method
};

enum class Variance : std::uint8_t { None, Covariant, Contravariant };

// Member filters. Instance or Static and
// Public or NonPublic select; DeclaredOnly leaves out inherited members;
// FlattenHierarchy adds the public and non-public static members of base types.
enum class BindingFlags : std::uint32_t {
  Default = 0,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
  FlattenHierarchy = 64,
};
CLIENTCORE_FLAGS(BindingFlags);

// One member of an enumeration, in declaration order. `bits` holds the value
// as its underlying integer, sign-extended to 64 bits.
struct EnumMember {
  std::string name;
  std::uint64_t bits;
};

class TypeRef {
 public:
  constexpr TypeRef() noexcept = default;
  // For the facility's own code; callers obtain TypeRefs from lookups.
  constexpr explicit TypeRef(const internal::TypeData* data) noexcept : data_(data) {}

  constexpr bool IsEmpty() const noexcept { return data_ == nullptr; }
  constexpr explicit operator bool() const noexcept { return data_ != nullptr; }
  friend constexpr bool operator==(TypeRef, TypeRef) noexcept = default;
  constexpr const internal::TypeData* Data() const noexcept { return data_; }

  // --- Names. REQUIRES for every member below: !IsEmpty().
  // Simple name: "Int32", "List`1", "Int32[]", "Inner" for Outer+Inner, "T".
  std::string_view GetName() const;
  // "System"; a nested type has its enclosing type's namespace.
  std::string_view GetNamespace() const;
  // "System.Int32", "Game.Outer+Inner", "System.Collections.Generic.List`1[System.Int32]".
  std::string_view GetFullName() const;
  // The textual form used in messages: the full name, and for an open
  // definition its parameters ("System.Collections.Generic.List`1[T]").
  const std::string& ToString() const;
  Assembly GetAssembly() const;

  // --- Kind.
  TypeKind GetKind() const;
  // A reference type that is not an interface (arrays, string, delegates).
  bool IsClass() const;
  bool IsValueType() const;
  bool IsInterface() const;
  bool IsEnum() const;
  bool IsPrimitive() const;
  bool IsArray() const;
  bool IsGenericParameter() const;
  // An open definition or a constructed type.
  bool IsGenericType() const;
  bool IsGenericTypeDefinition() const;
  bool IsConstructedGenericType() const;
  // Whether a generic parameter appears anywhere in the type (List<T>, T[]).
  bool ContainsGenericParameters() const;
  bool IsNested() const;
  // Abstract classes and every interface.
  bool IsAbstract() const;
  bool IsSealed() const;
  // A constructed optional-value type (Nullable<T>).
  bool IsNullableValue() const;

  // --- Structure; each answers empty (or an empty span) when not applicable.
  TypeRef GetDeclaringType() const;  // enclosing type; the definition owning a generic parameter
  TypeRef GetBaseType() const;
  std::span<const TypeRef> GetInterfaces() const;  // all, inherited ones included
  TypeRef GetElementType() const;
  int GetArrayRank() const;  // 0 for non-arrays
  // The definition of a generic type; an open definition is its own.
  TypeRef GetGenericTypeDefinition() const;
  // Type arguments of a constructed type, type parameters of a definition.
  std::span<const TypeRef> GetGenericArguments() const;
  int GetGenericParameterPosition() const;  // -1 for non-parameters
  Variance GetGenericParameterVariance() const;
  TypeRef GetEnumUnderlyingType() const;
  std::span<const EnumMember> GetEnumMembers() const;
  bool IsFlagsEnum() const;

  // --- Relations.
  // Whether a value of `other` can be stored as this type without conversion:
  // the same type, a base class, an implemented interface (with the declared
  // variance), object for everything, and arrays: an array of a reference
  // element type is assignable to an array of its base (T[] serves as the five sequence
  // interfaces over T). An optional value type accepts its argument type.
  bool IsAssignableFrom(TypeRef other) const;
  bool IsSubclassOf(TypeRef baseType) const;
  // Whether `value` is non-null and of a type assignable to this one.
  bool IsInstanceOfType(const BoxedValue& value) const;

  // --- Making types (interned: the same arguments give the same TypeRef).
  // Throws ArgumentException for a type that cannot have arrays (void) and
  // ArgumentOutOfRangeException for a rank outside 1..32. Rank 1 is the
  // ordinary one-dimensional array.
  TypeRef MakeArrayType(int rank = 1) const;
  // Throws ArgumentException when this is no generic definition, when the
  // argument count differs from the arity, or an argument breaks a constraint
  // (Nullable<T> over an interface, for example).
  TypeRef MakeGenericType(std::span<const TypeRef> arguments) const;
  TypeRef MakeGenericType(std::initializer_list<TypeRef> arguments) const {
    return MakeGenericType(std::span<const TypeRef>(arguments.begin(), arguments.size()));
  }

  // --- Members.
  std::span<const MethodInfo> GetDeclaredMethods() const;  // in registration order
  std::vector<MethodInfo> GetMethods(BindingFlags flags) const;
  std::span<const MethodInfo> GetConstructors() const;
  // The public parameterless constructor, or an empty handle.
  MethodInfo GetDefaultConstructor() const;
  // The first public constructor whose parameters accept `arguments`.
  MethodInfo FindConstructor(std::span<const BoxedValue> arguments) const;
  std::span<const FieldInfo> GetDeclaredFields() const;
  std::vector<FieldInfo> GetFields(BindingFlags flags) const;
  FieldInfo GetField(std::string_view name) const;  // declared or inherited, public or not

  // --- Attributes on the class itself (not inherited from base classes).
  std::span<const BoxedValue> GetCustomAttributes() const;
  // Whether an attribute of `attributeType` (or derived from it) is on the class.
  bool IsDefined(TypeRef attributeType) const;

  // --- Values.
  // The default of the type: null for reference types, the zero value otherwise.
  BoxedValue DefaultValue() const;
  // Through the public parameterless constructor; a value type without one
  // gives its default. Throws MissingMethodException when there is none,
  // InvalidOperationException for abstract or open types, and
  // TargetInvocationException (inner: the constructor's own error) when the
  // constructor fails.
  BoxedValue CreateInstance() const;
  // Through FindConstructor(arguments); MissingMethodException when none fits.
  BoxedValue CreateInstance(std::span<const BoxedValue> arguments) const;
  BoxedValue CreateInstance(std::initializer_list<BoxedValue> arguments) const;

 private:
  const internal::TypeData* data_ = nullptr;
};

// A type by full name, searched in every assembly in load order; empty when
// none has it. Ignoring case compares ordinally without letter case.
TypeRef FindType(std::string_view fullName, bool ignoreCase = false);

}  // namespace Platform::Types

template <>
struct std::hash<Platform::Types::TypeRef> {
  std::size_t operator()(Platform::Types::TypeRef type) const noexcept {
    return std::hash<const void*>()(type.Data());
  }
};

// The member handles that TypeRef hands out, so that this one header serves.
#include "clientcore/platform/types/field_info.h"   // IWYU pragma: export
#include "clientcore/platform/types/method_info.h"  // IWYU pragma: export
