// ReflectionExtensions: queries over types and methods of the run-time type
// facility — readable type names for messages, callable-type tests, generic
// and assignability tests, cast rules, value conversion, override detection
// and method matching.
//
//   GetDisplayName(TypeOf<int>())                          // "int"
//   GetDisplayName(TypeOf<std::vector<std::string>>())     // "string[]"
//   GetDisplayName(TypeOf<std::optional<int>>())           // "int?"
//   GetDisplayName(TypeOf<std::tuple<int, std::string>>()) // "(int, string)"
//   GetDisplayName(pairDefinition)                         // "Pair<,>"
//   GetDisplayName(boxOfInt, true)                         // "Game.Box<int>"
//   IsCastableTo(TypeOf<int>(), TypeOf<long>(), true)      // true: a widening
//   IsCastableTo(TypeOf<int>(), TypeOf<Decimal>(), true)   // true: decimal's op_Implicit
//   Cast(TypeOf<int>(), Box(std::string("12")))            // 12
//
// (All operations are static members of ReflectionExtensions.) A missing type
// or method is a caller error and throws NullReferenceException.
//
// Thread-safety: the three tables are built once, on first use, and only read
// afterwards; every operation may run on any thread at once.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest::Utilities {

using Platform::Types::BoxedValue;
using Platform::Types::FieldInfo;
using Platform::Types::MethodInfo;
using Platform::Types::TypeRef;

class ReflectionExtensions {
 public:
  ReflectionExtensions() = delete;

  // The name people read: short names for the built-in types, "T[]" and
  // "T[,]" for arrays, "T?" for optional values, "(A, B)" for value tuples,
  // "Name<A, B>" for constructed generics and "Name<,>" for open ones,
  // "Outer.Inner" for nested types; with the namespace when asked (the
  // argument of an optional value always without).
  static std::string GetDisplayName(TypeRef type, bool includeNamespace = false);

  // Whether the base callable type is assignable from `type`; the strong form
  // also requires a type that is not abstract.
  static bool IsDelegate(TypeRef type);
  static bool IsStrongDelegate(TypeRef type);
  // The same tests on the field's declared type.
  static bool IsDelegate(FieldInfo field);
  static bool IsStrongDelegate(FieldInfo field);

  // `genericType` is generic and its definition is `nonGenericType`.
  static bool IsGenericTypeOf(TypeRef genericType, TypeRef nonGenericType);
  // `baseType` is assignable from `type`.
  static bool IsDerivedTypeOf(TypeRef type, TypeRef baseType);

  // Whether a value of `from` can be cast to `to`: by assignability, by the
  // built-in numeric rules (implicitly: only to a strictly wider level of the
  // primitive cast hierarchy; explicitly: between any numeric, character and
  // enumeration types), or through an op_Implicit (or, explicitly, also an
  // op_Explicit) declared on `to` or on `from` and its bases.
  static bool IsCastableTo(TypeRef from, TypeRef to, bool implicitly = false);

  // `data` unchanged when it already is a `type`; else the standard value
  // conversion; when that has none, a conversion through conversion operators
  // or a built-in numeric conversion. Format and overflow errors propagate;
  // InvalidOperationException when no conversion exists.
  static BoxedValue Cast(TypeRef type, const BoxedValue& data);

  // The method's base definition is declared by another type.
  static bool IsOverride(MethodInfo methodInfo);
  // Same name, parameters (names, has-default, and types unless one contains
  // generic parameters) and generic shape; return types are not compared.
  static bool AreMethodsEqual(MethodInfo a, MethodInfo b);
  // The one method of `newBase`, of the same static/instance and
  // public/non-public kind, equal to `method` by AreMethodsEqual; otherwise
  // ArgumentException ("Could not rebase method {0} onto type {1} as no
  // matching candidates were found" / "... as too many matching candidates
  // were found").
  static MethodInfo RebaseMethod(MethodInfo method, TypeRef newBase);

 private:
  struct Tables {
    std::vector<std::pair<TypeRef, std::string>> typeDisplayNameRows;  // insertion order
    std::unordered_map<TypeRef, std::string> _typeDisplayNames;
    TypeRef _valueTupleTypes[8];
    std::vector<std::vector<TypeRef>> _primitiveTypeCastHierarchy;
  };
  static const Tables& GetTables();

  static std::string GetTupleDisplayName(TypeRef type, bool includeNamespace);
  static bool HasCastDefined(TypeRef from, TypeRef to, bool implicitly);
  static bool IsCastDefined(TypeRef type, const std::function<TypeRef(MethodInfo)>& baseType,
                            const std::function<TypeRef(MethodInfo)>& derivedType, bool implicitly,
                            bool lookInBase);
};

}  // namespace UnitTest::Utilities
