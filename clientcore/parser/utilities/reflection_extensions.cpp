#include "clientcore/parser/utilities/reflection_extensions.h"

#include <fmt/format.h>

#include <algorithm>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/conversion.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Utilities {

using Platform::Types::BindingFlags;
using Platform::Types::Builtins;
using Platform::Types::TypeOf;

namespace {

void RequireType(TypeRef type) {
  if (!type)
    throw Platform::NullReferenceException("Object reference not set to an instance of an object.");
}

std::string Commas(std::size_t parameterCount) {
  return std::string(parameterCount > 0 ? parameterCount - 1 : 0, ',');
}

std::string CutBefore(std::string text, char mark) {
  std::size_t at = text.find(mark);
  if (at != std::string::npos) text.resize(at);
  return text;
}

bool IsPrimitiveOrEnum(TypeRef t) { return t.IsPrimitive() || t.IsEnum(); }

}  // namespace

const ReflectionExtensions::Tables& ReflectionExtensions::GetTables() {
  static const Tables tables = [] {
    Tables t;
    t.typeDisplayNameRows = {
        {TypeOf<int>(), "int"},
        {TypeOf<float>(), "float"},
        {TypeOf<Platform::Types::Decimal>(), "decimal"},
        {TypeOf<double>(), "double"},
        {TypeOf<std::string>(), "string"},
        {TypeOf<bool>(), "bool"},
        {TypeOf<std::uint8_t>(), "byte"},
        {TypeOf<std::int8_t>(), "sbyte"},
        {TypeOf<std::uint32_t>(), "uint"},
        {TypeOf<std::int16_t>(), "short"},
        {TypeOf<std::uint16_t>(), "ushort"},
        {TypeOf<std::int64_t>(), "long"},
        {TypeOf<std::uint64_t>(), "ulong"},
        {TypeOf<char16_t>(), "char"},
        {Builtins().object, "object"},
    };
    for (const auto& [type, name] : t.typeDisplayNameRows) t._typeDisplayNames.emplace(type, name);
    std::copy(std::begin(Builtins().valueTuples), std::end(Builtins().valueTuples),
              t._valueTupleTypes);
    t._primitiveTypeCastHierarchy = {
        {TypeOf<std::uint8_t>(), TypeOf<std::int8_t>(), TypeOf<char16_t>()},
        {TypeOf<std::int16_t>(), TypeOf<std::uint16_t>()},
        {TypeOf<std::int32_t>(), TypeOf<std::uint32_t>()},
        {TypeOf<std::int64_t>(), TypeOf<std::uint64_t>()},
        {TypeOf<float>()},
        {TypeOf<double>()},
    };
    return t;
  }();
  return tables;
}

std::string ReflectionExtensions::GetDisplayName(TypeRef type, bool includeNamespace) {
  RequireType(type);
  const Tables& tables = GetTables();
  if (type.IsGenericParameter()) return std::string(type.GetName());
  if (type.IsArray())
    return GetDisplayName(type.GetElementType(), includeNamespace) + "[" +
           Commas(type.GetArrayRank()) + "]";
  if (auto it = tables._typeDisplayNames.find(type); it != tables._typeDisplayNames.end()) {
    if (type.IsGenericType() && !type.IsConstructedGenericType())
      return it->second + "<" + Commas(type.GetGenericArguments().size()) + ">";
    return it->second;
  }
  if (type.IsNullableValue()) return GetDisplayName(type.GetGenericArguments()[0], false) + "?";
  if (type.IsGenericType()) {
    TypeRef definition = type.GetGenericTypeDefinition();
    if (std::find(std::begin(tables._valueTupleTypes), std::end(tables._valueTupleTypes),
                  definition) != std::end(tables._valueTupleTypes))
      return GetTupleDisplayName(type, includeNamespace);
    if (type.IsConstructedGenericType()) {
      std::string out = CutBefore(GetDisplayName(definition, includeNamespace), '<') + "<";
      std::span<const TypeRef> arguments = type.GetGenericArguments();
      for (std::size_t i = 0; i < arguments.size(); ++i)
        out += (i ? ", " : "") + GetDisplayName(arguments[i], includeNamespace);
      return out + ">";
    }
    std::string name(includeNamespace ? type.GetFullName() : type.GetName());
    return CutBefore(name, '`') + "<" + Commas(type.GetGenericArguments().size()) + ">";
  }
  if (type.IsNested())
    return GetDisplayName(type.GetDeclaringType(), includeNamespace) + "." +
           std::string(type.GetName());
  return std::string(includeNamespace ? type.GetFullName() : type.GetName());
}

std::string ReflectionExtensions::GetTupleDisplayName(TypeRef type, bool includeNamespace) {
  std::string out = "(";
  std::span<const TypeRef> arguments = type.GetGenericArguments();
  for (std::size_t i = 0; i < arguments.size(); ++i)
    out += (i ? ", " : "") + GetDisplayName(arguments[i], includeNamespace);
  return out + ")";
}

bool ReflectionExtensions::IsDelegate(TypeRef type) {
  RequireType(type);
  return Builtins().delegate.IsAssignableFrom(type);
}

bool ReflectionExtensions::IsStrongDelegate(TypeRef type) {
  return IsDelegate(type) && !type.IsAbstract();
}

bool ReflectionExtensions::IsDelegate(FieldInfo field) {
  if (!field) RequireType(TypeRef());
  return IsDelegate(field.FieldType());
}

bool ReflectionExtensions::IsStrongDelegate(FieldInfo field) {
  if (!field) RequireType(TypeRef());
  return IsStrongDelegate(field.FieldType());
}

bool ReflectionExtensions::IsGenericTypeOf(TypeRef genericType, TypeRef nonGenericType) {
  RequireType(genericType);
  return genericType.IsGenericType() && genericType.GetGenericTypeDefinition() == nonGenericType;
}

bool ReflectionExtensions::IsDerivedTypeOf(TypeRef type, TypeRef baseType) {
  RequireType(baseType);
  return baseType.IsAssignableFrom(type);
}

bool ReflectionExtensions::IsCastableTo(TypeRef from, TypeRef to, bool implicitly) {
  RequireType(from);
  RequireType(to);
  return to.IsAssignableFrom(from) || HasCastDefined(from, to, implicitly);
}

bool ReflectionExtensions::HasCastDefined(TypeRef from, TypeRef to, bool implicitly) {
  if (IsPrimitiveOrEnum(from) && IsPrimitiveOrEnum(to)) {
    if (!implicitly) return from == to || (from != TypeOf<bool>() && to != TypeOf<bool>());
    std::vector<TypeRef> lowerLevels;
    for (const std::vector<TypeRef>& level : GetTables()._primitiveTypeCastHierarchy) {
      if (std::find(level.begin(), level.end(), to) != level.end())
        return std::find(lowerLevels.begin(), lowerLevels.end(), from) != lowerLevels.end();
      lowerLevels.insert(lowerLevels.end(), level.begin(), level.end());
    }
    return false;
  }
  return IsCastDefined(
             to, [](MethodInfo m) { return m.GetParameters()[0].type; },
             [from](MethodInfo) { return from; }, implicitly, false) ||
         IsCastDefined(
             from, [to](MethodInfo) { return to; }, [](MethodInfo m) { return m.ReturnType(); },
             implicitly, true);
}

bool ReflectionExtensions::IsCastDefined(TypeRef type,
                                         const std::function<TypeRef(MethodInfo)>& baseType,
                                         const std::function<TypeRef(MethodInfo)>& derivedType,
                                         bool implicitly, bool lookInBase) {
  const BindingFlags flags =
      BindingFlags::Public | BindingFlags::Static |
      (lookInBase ? BindingFlags::FlattenHierarchy : BindingFlags::DeclaredOnly);
  for (const MethodInfo& m : type.GetMethods(flags)) {
    const bool isConversion =
        m.Name() == "op_Implicit" || (!implicitly && m.Name() == "op_Explicit");
    if (isConversion && m.GetParameters().size() == 1 &&
        baseType(m).IsAssignableFrom(derivedType(m)))
      return true;
  }
  return false;
}

BoxedValue ReflectionExtensions::Cast(TypeRef type, const BoxedValue& data) {
  RequireType(type);
  if (type.IsInstanceOfType(data)) return data;
  try {
    return Platform::Types::ChangeType(data, type);
  } catch (const Platform::InvalidCastException&) {
    if (!data.HasValue())
      throw Platform::NullReferenceException(
          "Object reference not set to an instance of an object.");
    return Platform::Types::PrepareConversion(data.Type(), type)(data);
  }
}

bool ReflectionExtensions::IsOverride(MethodInfo methodInfo) {
  if (!methodInfo) RequireType(TypeRef());
  return methodInfo.GetBaseDefinition().DeclaringType() != methodInfo.DeclaringType();
}

bool ReflectionExtensions::AreMethodsEqual(MethodInfo a, MethodInfo b) {
  if (!a || !b) RequireType(TypeRef());
  if (a.Name() != b.Name()) return false;
  std::span<const Platform::Types::ParameterInfo> pa = a.GetParameters(), pb = b.GetParameters();
  if (pa.size() != pb.size()) return false;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    if (pa[i].name != pb[i].name || pa[i].hasDefaultValue != pb[i].hasDefaultValue) return false;
    if (!pa[i].type.ContainsGenericParameters() && !pb[i].type.ContainsGenericParameters() &&
        pa[i].type != pb[i].type)
      return false;
  }
  if (a.IsGenericMethod() != b.IsGenericMethod()) return false;
  if (a.IsGenericMethod()) {
    std::span<const TypeRef> ga = a.GetGenericArguments(), gb = b.GetGenericArguments();
    if (ga.size() != gb.size()) return false;
    for (std::size_t i = 0; i < ga.size(); ++i)
      if (ga[i].GetName() != gb[i].GetName()) return false;
  }
  return true;
}

MethodInfo ReflectionExtensions::RebaseMethod(MethodInfo method, TypeRef newBase) {
  if (!method) RequireType(TypeRef());
  RequireType(newBase);
  const BindingFlags flags = (method.IsStatic() ? BindingFlags::Static : BindingFlags::Instance) |
                             (method.IsPublic() ? BindingFlags::Public : BindingFlags::NonPublic);
  std::vector<MethodInfo> matches;
  for (const MethodInfo& candidate : newBase.GetMethods(flags))
    if (AreMethodsEqual(method, candidate)) matches.push_back(candidate);
  if (matches.size() == 1) return matches[0];
  throw Platform::ArgumentException(
      fmt::format("Could not rebase method {0} onto type {1} as {2} matching candidates were found",
                  method.ToString(), newBase.ToString(), matches.empty() ? "no" : "too many"));
}

}  // namespace UnitTest::Utilities
