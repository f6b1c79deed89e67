#include "clientcore/platform/types/type_ref.h"

#include <fmt/format.h>

#include <algorithm>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/field_info.h"
#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/internal/type_data.h"
#include "clientcore/platform/types/method_info.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types {

using internal::TypeData;

namespace {

const TypeData& Members(const TypeData* data) {
  data->EnsureMembers();
  return *data;
}

bool IsObject(const TypeData& data) { return TypeRef(&data) == internal::Core().object; }

const internal::MethodData* RootOf(const internal::MethodData& m) {
  return m.baseDefinition ? m.baseDefinition : &m;
}

}  // namespace

std::string_view TypeRef::GetName() const { return data_->name; }
std::string_view TypeRef::GetNamespace() const { return data_->ns; }
std::string_view TypeRef::GetFullName() const { return data_->fullName; }
const std::string& TypeRef::ToString() const { return data_->text; }
Assembly TypeRef::GetAssembly() const { return Assembly(data_->assembly); }

TypeKind TypeRef::GetKind() const { return data_->kind; }
bool TypeRef::IsClass() const {
  return data_->kind == TypeKind::Class || data_->kind == TypeKind::Array;
}
bool TypeRef::IsValueType() const {
  TypeKind k = data_->kind;
  return k == TypeKind::ValueType || k == TypeKind::Enum || k == TypeKind::Primitive;
}
bool TypeRef::IsInterface() const { return data_->kind == TypeKind::Interface; }
bool TypeRef::IsEnum() const { return data_->kind == TypeKind::Enum; }
bool TypeRef::IsPrimitive() const { return data_->kind == TypeKind::Primitive; }
bool TypeRef::IsArray() const { return data_->kind == TypeKind::Array; }
bool TypeRef::IsGenericParameter() const { return data_->kind == TypeKind::GenericParameter; }
bool TypeRef::IsGenericType() const { return data_->genericDefinition != nullptr; }
bool TypeRef::IsGenericTypeDefinition() const { return data_->isGenericDefinition; }
bool TypeRef::IsConstructedGenericType() const {
  return data_->genericDefinition != nullptr && !data_->isGenericDefinition;
}
bool TypeRef::ContainsGenericParameters() const { return data_->containsGenericParameters; }
bool TypeRef::IsNested() const { return data_->declaringType != nullptr && !IsGenericParameter(); }
bool TypeRef::IsAbstract() const { return data_->isAbstract; }
bool TypeRef::IsSealed() const { return data_->isSealed; }
bool TypeRef::IsNullableValue() const {
  return IsConstructedGenericType() &&
         TypeRef(data_->genericDefinition) == internal::Core().nullable;
}

TypeRef TypeRef::GetDeclaringType() const { return TypeRef(data_->declaringType); }
TypeRef TypeRef::GetBaseType() const { return TypeRef(Members(data_).baseType); }
std::span<const TypeRef> TypeRef::GetInterfaces() const { return Members(data_).interfaces; }
TypeRef TypeRef::GetElementType() const { return TypeRef(data_->elementType); }
int TypeRef::GetArrayRank() const { return data_->rank; }
TypeRef TypeRef::GetGenericTypeDefinition() const { return TypeRef(data_->genericDefinition); }
std::span<const TypeRef> TypeRef::GetGenericArguments() const { return data_->genericArguments; }
int TypeRef::GetGenericParameterPosition() const {
  return data_->genericParameter ? data_->genericParameter->position : -1;
}
Variance TypeRef::GetGenericParameterVariance() const {
  return data_->genericParameter ? data_->genericParameter->variance : Variance::None;
}
TypeRef TypeRef::GetEnumUnderlyingType() const { return TypeRef(data_->enumUnderlying); }
std::span<const EnumMember> TypeRef::GetEnumMembers() const { return data_->enumMembers; }
bool TypeRef::IsFlagsEnum() const { return data_->isFlagsEnum; }

// --- Assignability -----------------------------------------------------------

namespace {

bool IsReferenceType(TypeRef t) { return !t.IsValueType() && !t.IsGenericParameter(); }

// Array elements and covariant arguments: identical, or both references with
// the target assignable from the source.
bool CovariantlyAssignable(TypeRef to, TypeRef from) {
  return to == from || (IsReferenceType(from) && IsReferenceType(to) && to.IsAssignableFrom(from));
}

bool VarianceCompatible(TypeRef to, TypeRef from) {
  if (!to.IsConstructedGenericType() || !from.IsConstructedGenericType() ||
      to.GetGenericTypeDefinition() != from.GetGenericTypeDefinition())
    return false;
  std::span<const TypeRef> parameters = to.GetGenericTypeDefinition().GetGenericArguments();
  std::span<const TypeRef> a = to.GetGenericArguments(), b = from.GetGenericArguments();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    switch (parameters[i].GetGenericParameterVariance()) {
      case Variance::Covariant:
        if (!CovariantlyAssignable(a[i], b[i])) return false;
        break;
      case Variance::Contravariant:
        if (!CovariantlyAssignable(b[i], a[i])) return false;
        break;
      case Variance::None:
        return false;
    }
  }
  return true;
}

// T[] serves as IList<U>, ICollection<U>, IEnumerable<U>, IReadOnlyList<U> and
// IReadOnlyCollection<U> when T is U or a reference type assignable to U.
bool ArrayServesAs(TypeRef to, TypeRef array) {
  if (array.GetArrayRank() != 1 || !to.IsConstructedGenericType()) return false;
  const BuiltinTypes& core = internal::Core();
  TypeRef def = to.GetGenericTypeDefinition();
  if (def != core.enumerableOf && def != core.collectionOf && def != core.listOf &&
      def != core.readOnlyListOf && def != core.readOnlyCollectionOf)
    return false;
  return CovariantlyAssignable(to.GetGenericArguments()[0], array.GetElementType());
}

}  // namespace

bool TypeRef::IsAssignableFrom(TypeRef other) const {
  if (!data_ || !other) return false;
  if (*this == other || IsObject(*data_)) return true;
  if (IsNullableValue() && GetGenericArguments()[0] == other) return true;
  if (other.IsArray()) {
    if (IsArray())
      return GetArrayRank() == other.GetArrayRank() &&
             CovariantlyAssignable(GetElementType(), other.GetElementType());
    if (IsInterface() && ArrayServesAs(*this, other)) return true;
  }
  for (TypeRef base = other.GetBaseType(); base; base = base.GetBaseType())
    if (base == *this) return true;
  // Declared variance holds for generic interfaces and callable types alike:
  // a Func<string> serves as a Func<object>, an Action<object> as an
  // Action<string>.
  if ((IsInterface() || data_->form == internal::ObjectForm::Callable) &&
      VarianceCompatible(*this, other))
    return true;
  if (IsInterface())
    for (TypeRef i : other.GetInterfaces())
      if (i == *this || VarianceCompatible(*this, i)) return true;
  if (other.IsGenericParameter() && other.data_->genericParameter)
    for (TypeRef constraint : other.data_->genericParameter->typeConstraints)
      if (IsAssignableFrom(constraint)) return true;
  return false;
}

bool TypeRef::IsSubclassOf(TypeRef baseType) const {
  for (TypeRef base = GetBaseType(); base; base = base.GetBaseType())
    if (base == baseType) return true;
  return false;
}

bool TypeRef::IsInstanceOfType(const BoxedValue& value) const {
  return value.HasValue() && IsAssignableFrom(value.Type());
}

// --- Making types --------------------------------------------------------------

namespace {

std::string JoinNames(std::span<const TypeRef> types, std::string_view (TypeRef::*name)() const) {
  std::string out;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i) out += ',';
    out += (types[i].*name)();
  }
  return out;
}

std::string JoinTexts(std::span<const TypeRef> types) {
  std::string out;
  for (std::size_t i = 0; i < types.size(); ++i) out += (i ? "," : "") + types[i].ToString();
  return out;
}

void FillArray(TypeData& array) {
  const BuiltinTypes& core = internal::Core();
  TypeRef element(array.elementType);
  TypeBuilder builder(array);
  builder.Base(core.array);
  if (array.rank == 1) {
    for (TypeRef def : {core.listOf, core.collectionOf, core.enumerableOf, core.readOnlyListOf,
                        core.readOnlyCollectionOf})
      builder.Implements(def.MakeGenericType({element}));
  }
  if (!element.ContainsGenericParameters())
    builder.Constructor(MethodSpec{".ctor",
                                   {},
                                   {{.name = "length", .type = TypeOf<int>()}},
                                   false,
                                   true,
                                   Dispatch::None,
                                   {},
                                   [element](const BoxedValue&, std::span<const BoxedValue> args) {
                                     int length = Unbox<int>(args[0]);
                                     if (length < 0)
                                       throw OverflowException(
                                           "Arithmetic operation resulted in an overflow.");
                                     return CreateArray(element, std::size_t(length));
                                   }});
}

const TypeData* NewArrayType(const TypeData& element, int rank) {
  TypeData& array = internal::Registry::Instance().NewData();
  std::string suffix = "[" + std::string(rank - 1, ',') + "]";
  array.kind = TypeKind::Array;
  array.form = internal::ObjectForm::Sequence;
  array.isSealed = true;
  array.name = element.name + suffix;
  array.ns = element.ns;
  array.fullName = element.fullName + suffix;
  array.text = element.text + suffix;
  array.assembly = element.assembly;
  array.elementType = &element;
  array.rank = rank;
  array.containsGenericParameters = element.containsGenericParameters;
  array.fillMembers = FillArray;
  return &array;
}

void CheckConstraints(const TypeData& def, std::span<const TypeRef> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    TypeRef argument = arguments[i];
    if (!argument) throw ArgumentNullException("A generic argument is missing.");
    if (argument.IsGenericParameter()) continue;
    TypeRef parameter = def.genericArguments[i];
    const internal::GenericParameterData& shape = *parameter.Data()->genericParameter;
    bool ok = true;
    if (shape.valueTypeConstraint) ok = argument.IsValueType() && !argument.IsNullableValue();
    if (shape.referenceTypeConstraint) ok = ok && !argument.IsValueType();
    if (shape.defaultConstructorConstraint)
      ok = ok &&
           (argument.IsValueType() || (!argument.IsAbstract() && argument.GetDefaultConstructor()));
    for (TypeRef constraint : shape.typeConstraints)
      ok = ok && constraint.IsAssignableFrom(argument);
    if (argument == internal::Core().voidType) ok = false;
    if (!ok)
      throw ArgumentException(
          fmt::format("GenericArguments[{}], '{}', on '{}' violates the constraint of type '{}'.",
                      i, argument.ToString(), def.text, parameter.GetName()));
  }
}

TypeData& NewConstructedType(const TypeData& def, std::span<const TypeRef> arguments) {
  TypeData& type = internal::Registry::Instance().NewData();
  type.kind = def.kind;
  type.storage = def.storage;
  type.inlineSize = def.inlineSize;
  type.form = def.form;
  type.isAbstract = def.isAbstract;
  type.isSealed = def.isSealed;
  type.name = def.name;
  type.ns = def.ns;
  type.fullName = def.fullName + "[" + JoinNames(arguments, &TypeRef::GetFullName) + "]";
  type.text = def.fullName + "[" + JoinTexts(arguments) + "]";
  type.assembly = def.assembly;
  type.declaringType = def.declaringType;
  type.genericDefinition = &def;
  type.genericArguments.assign(arguments.begin(), arguments.end());
  type.containsGenericParameters = std::any_of(
      arguments.begin(), arguments.end(), [](TypeRef t) { return t.ContainsGenericParameters(); });
  type.ops = def.ops;
  type.isAlive = def.isAlive;
  type.baseType = def.baseType;
  type.fillMembers = [&def](TypeData& self) {
    def.EnsureMembers();
    self.baseType = def.baseType;
    TypeBuilder builder(self);
    if (def.instantiate) def.instantiate(builder);
  };
  return type;
}

}  // namespace

TypeRef TypeRef::MakeArrayType(int rank) const {
  if (rank < 1 || rank > 32)
    throw ArgumentOutOfRangeException("An array rank must lie between 1 and 32.");
  if (*this == internal::Core().voidType)
    throw ArgumentException("'System.Void' cannot be an array element type.");
  const TypeData& element = *data_;
  if (rank == 1) {
    if (const TypeData* made = element.vectorType.load(std::memory_order_acquire))
      return TypeRef(made);
    std::unique_lock lock(element.madeMutex);
    if (const TypeData* made = element.vectorType.load(std::memory_order_relaxed))
      return TypeRef(made);
    const TypeData* made = NewArrayType(element, 1);
    element.vectorType.store(made, std::memory_order_release);
    return TypeRef(made);
  }
  {
    std::shared_lock lock(element.madeMutex);
    if (auto it = element.arrayTypes.find(rank); it != element.arrayTypes.end())
      return TypeRef(it->second);
  }
  std::unique_lock lock(element.madeMutex);
  auto [it, inserted] = element.arrayTypes.emplace(rank, nullptr);
  if (inserted) it->second = NewArrayType(element, rank);
  return TypeRef(it->second);
}

TypeRef TypeRef::MakeGenericType(std::span<const TypeRef> arguments) const {
  const TypeData& def = *data_;
  if (!def.isGenericDefinition)
    throw ArgumentException(fmt::format(
        "{} is not a generic type definition; only a definition can be constructed.", def.text));
  if (arguments.size() != def.genericArguments.size())
    throw ArgumentException(
        fmt::format("The number of generic arguments provided doesn't equal the arity of the "
                    "generic type definition '{}'.",
                    def.text));
  {
    std::shared_lock lock(def.madeMutex);
    if (auto it = def.constructedTypes.find(arguments); it != def.constructedTypes.end())
      return TypeRef(it->second);
  }
  CheckConstraints(def, arguments);
  std::unique_lock lock(def.madeMutex);
  if (auto it = def.constructedTypes.find(arguments); it != def.constructedTypes.end())
    return TypeRef(it->second);
  const TypeData& made = NewConstructedType(def, arguments);
  def.constructedTypes.emplace(std::vector<TypeRef>(arguments.begin(), arguments.end()), &made);
  return TypeRef(&made);
}

// --- Members -------------------------------------------------------------------

std::span<const MethodInfo> TypeRef::GetDeclaredMethods() const { return Members(data_).methods; }
std::span<const MethodInfo> TypeRef::GetConstructors() const { return Members(data_).constructors; }
std::span<const FieldInfo> TypeRef::GetDeclaredFields() const { return Members(data_).fields; }
std::span<const BoxedValue> TypeRef::GetCustomAttributes() const {
  return Members(data_).attributes;
}

namespace {

bool Selected(BindingFlags flags, bool isStatic, bool isPublic) {
  return HasFlag(flags, isStatic ? BindingFlags::Static : BindingFlags::Instance) &&
         HasFlag(flags, isPublic ? BindingFlags::Public : BindingFlags::NonPublic);
}

}  // namespace

std::vector<MethodInfo> TypeRef::GetMethods(BindingFlags flags) const {
  std::vector<MethodInfo> out;
  for (TypeRef t = *this; t; t = t.GetBaseType()) {
    const bool inherited = t != *this;
    for (const MethodInfo& m : t.GetDeclaredMethods()) {
      const internal::MethodData& data = *m.Data();
      if (!Selected(flags, data.isStatic, data.isPublic)) continue;
      if (inherited && data.isStatic && !HasFlag(flags, BindingFlags::FlattenHierarchy)) continue;
      // An override hides the virtual methods it overrides.
      if (inherited && std::any_of(out.begin(), out.end(),
                                   [&](MethodInfo o) { return RootOf(*o.Data()) == RootOf(data); }))
        continue;
      out.push_back(m);
    }
    if (HasFlag(flags, BindingFlags::DeclaredOnly)) break;
  }
  return out;
}

std::vector<FieldInfo> TypeRef::GetFields(BindingFlags flags) const {
  std::vector<FieldInfo> out;
  for (TypeRef t = *this; t; t = t.GetBaseType()) {
    const bool inherited = t != *this;
    for (const FieldInfo& f : t.GetDeclaredFields()) {
      if (!Selected(flags, f.IsStatic(), f.IsPublic())) continue;
      if (inherited && f.IsStatic() && !HasFlag(flags, BindingFlags::FlattenHierarchy)) continue;
      out.push_back(f);
    }
    if (HasFlag(flags, BindingFlags::DeclaredOnly)) break;
  }
  return out;
}

FieldInfo TypeRef::GetField(std::string_view name) const {
  for (TypeRef t = *this; t; t = t.GetBaseType())
    for (const FieldInfo& f : t.GetDeclaredFields())
      if (f.Name() == name) return f;
  return FieldInfo();
}

MethodInfo TypeRef::GetDefaultConstructor() const {
  for (const MethodInfo& c : GetConstructors())
    if (c.IsPublic() && c.GetParameters().empty()) return c;
  return MethodInfo();
}

MethodInfo TypeRef::FindConstructor(std::span<const BoxedValue> arguments) const {
  for (const MethodInfo& c : GetConstructors()) {
    std::span<const ParameterInfo> parameters = c.GetParameters();
    if (!c.IsPublic() || parameters.size() != arguments.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < parameters.size() && fits; ++i)
      fits = arguments[i].HasValue()
                 ? parameters[i].type.IsAssignableFrom(arguments[i].Type())
                 : !parameters[i].type.IsValueType() || parameters[i].type.IsNullableValue();
    if (fits) return c;
  }
  return MethodInfo();
}

bool TypeRef::IsDefined(TypeRef attributeType) const {
  for (const BoxedValue& attribute : GetCustomAttributes())
    if (attributeType.IsInstanceOfType(attribute)) return true;
  return false;
}

// --- Values --------------------------------------------------------------------

BoxedValue TypeRef::DefaultValue() const {
  return IsValueType() ? Members(data_).defaultValue : BoxedValue();
}

namespace {

void RequireCreatable(const TypeData& type) {
  if (type.isAbstract)
    throw InvalidOperationException("Cannot create an instance of " + type.text +
                                    " because it is an abstract class or an interface.");
  if (type.containsGenericParameters)
    throw InvalidOperationException("Cannot create an instance of " + type.text +
                                    " because it contains generic parameters.");
}

}  // namespace

BoxedValue TypeRef::CreateInstance() const {
  RequireCreatable(*data_);
  MethodInfo constructor = GetDefaultConstructor();
  if (!constructor) {
    if (IsValueType()) return DefaultValue();
    throw MissingMethodException("No parameterless constructor defined for type '" + data_->text +
                                 "'.");
  }
  return constructor.Invoke(BoxedValue(), std::span<const BoxedValue>());
}

BoxedValue TypeRef::CreateInstance(std::span<const BoxedValue> arguments) const {
  RequireCreatable(*data_);
  if (arguments.empty()) return CreateInstance();
  MethodInfo constructor = FindConstructor(arguments);
  if (!constructor)
    throw MissingMethodException("Constructor on type '" + data_->text + "' not found.");
  return constructor.Invoke(BoxedValue(), arguments);
}

BoxedValue TypeRef::CreateInstance(std::initializer_list<BoxedValue> arguments) const {
  return CreateInstance(std::span<const BoxedValue>(arguments.begin(), arguments.size()));
}

TypeRef FindType(std::string_view fullName, bool ignoreCase) {
  internal::EnsureBuiltins();
  const internal::Registry& registry = internal::Registry::Instance();
  return TypeRef(ignoreCase ? registry.FindType(internal::FoldCase(fullName), true)
                            : registry.FindType(fullName, false));
}

}  // namespace Platform::Types
