#include "clientcore/platform/types/registration.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/names.h"
#include "clientcore/platform/types/internal/registry.h"

namespace Platform::Types {

namespace internal {

namespace {

TypeRef DefaultBase(TypeKind kind, const TypeData& data) {
  const BuiltinTypes& core = Core();
  switch (kind) {
    case TypeKind::Class:
      return core.object.Data() == &data ? TypeRef() : core.object;
    case TypeKind::ValueType:
    case TypeKind::Primitive:
      return core.valueType;
    case TypeKind::Enum:
      return core.enumBase;
    default:
      return TypeRef();
  }
}

void AddUnique(std::vector<TypeRef>& list, TypeRef type) {
  if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
}

std::string MethodText(const MethodData& m) {
  std::string out = SignatureTypeName(m.returnType) + " " + m.name;
  if (!m.genericArguments.empty()) {
    out += '[';
    for (std::size_t i = 0; i < m.genericArguments.size(); ++i)
      out += (i ? "," : "") + std::string(m.genericArguments[i].GetName());
    out += ']';
  }
  out += '(';
  for (std::size_t i = 0; i < m.parameters.size(); ++i)
    out += (i ? ", " : "") + SignatureTypeName(m.parameters[i].type);
  return out + ')';
}

bool SameParameterTypes(const MethodData& a, const MethodSpec& b) {
  return std::equal(
      a.parameters.begin(), a.parameters.end(), b.parameters.begin(), b.parameters.end(),
      [](const ParameterInfo& x, const ParameterSpec& y) { return x.type == y.type; });
}

const MethodData* FindOverridden(const TypeData& type, const MethodSpec& declared) {
  for (TypeRef base = TypeRef(&type).GetBaseType(); base; base = base.GetBaseType())
    for (const MethodInfo& m : base.GetDeclaredMethods()) {
      const MethodData& data = *m.Data();
      if (data.isVirtual && !data.isStatic && data.name == declared.name &&
          SameParameterTypes(data, declared))
        return data.baseDefinition ? data.baseDefinition : &data;
    }
  return nullptr;
}

int ArityOf(std::string_view name) {
  std::size_t tick = name.rfind('`');
  int arity = 0;
  if (tick == std::string_view::npos) return 0;
  auto [end, error] = std::from_chars(name.data() + tick + 1, name.data() + name.size(), arity);
  return error == std::errc() && end == name.data() + name.size() ? arity : 0;
}

}  // namespace

TypeData& NewType(AssemblyData& assembly, TypeKind kind, std::string_view fullName) {
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.RegistrationMutex());
  std::string full(fullName);
  if (full.empty()) throw ArgumentException("A type needs a full name.");
  if (assembly.byFullName.count(full))
    throw ArgumentException("The type '" + full + "' is already registered in '" + assembly.name +
                            "'.");
  TypeData& data = registry.NewData();
  data.kind = kind;
  data.fullName = full;
  data.text = full;
  data.assembly = &assembly;
  if (std::size_t plus = full.rfind('+'); plus != std::string::npos) {
    auto outer = assembly.byFullName.find(full.substr(0, plus));
    if (outer == assembly.byFullName.end())
      throw ArgumentException("The enclosing type of '" + full + "' is not registered in '" +
                              assembly.name + "'.");
    data.declaringType = outer->second;
    data.ns = outer->second->ns;
    data.name = full.substr(plus + 1);
  } else if (std::size_t dot = full.rfind('.'); dot != std::string::npos) {
    data.ns = full.substr(0, dot);
    data.name = full.substr(dot + 1);
  } else {
    data.name = full;
  }
  data.isAbstract = kind == TypeKind::Interface;
  data.baseType = DefaultBase(kind, data).Data();
  assembly.types.push_back(TypeRef(&data));
  assembly.byFullName.emplace(full, &data);
  assembly.byFoldedFullName.emplace(FoldCase(full), &data);
  return data;
}

void WithdrawType(TypeData& data) {
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.RegistrationMutex());
  AssemblyData& assembly = *data.assembly;
  assembly.byFullName.erase(data.fullName);
  if (auto it = assembly.byFoldedFullName.find(FoldCase(data.fullName));
      it != assembly.byFoldedFullName.end() && it->second == &data)
    assembly.byFoldedFullName.erase(it);
  std::erase(assembly.types, TypeRef(&data));
  // The descriptor itself stays in the registry's storage, unreachable.
}

void BindCpp(TypeData& data, std::type_index cppType, std::atomic<const TypeData*>& slot,
             StorageMode storage, std::uint8_t inlineSize, ValueOps ops) {
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.RegistrationMutex());
  registry.BindCpp(cppType, &data);
  data.storage = storage;
  data.inlineSize = inlineSize;
  if (!data.ops.equals) data.ops.equals = ops.equals;
  if (!data.ops.hash) data.ops.hash = ops.hash;
  slot.store(&data, std::memory_order_release);
}

void PrepareClosed(TypeData& data) {
  if (!data.genericDefinition || data.isGenericDefinition)
    throw ArgumentException("'" + data.text + "' is not a constructed generic type.");
  data.EnsureMembers();
}

void AddEnumMember(TypeData& data, std::string_view name, std::uint64_t bits) {
  data.enumMembers.push_back(EnumMember{std::string(name), bits});
}

void SetEnumShape(TypeData& data, TypeRef underlying, bool flags) {
  data.enumUnderlying = underlying.Data();
  if (flags && !data.isFlagsEnum) data.attributes.push_back(Core().flagsAttribute.CreateInstance());
  data.isFlagsEnum = flags;
  const unsigned char zeros[8] = {};
  data.defaultValue = BoxedValue::FromInline(TypeRef(&data), zeros, data.inlineSize);
}

void SetGenericParameters(TypeData& data, std::vector<GenericParameterSpec> parameters,
                          std::function<void(TypeBuilder&)> instantiate) {
  if (ArityOf(data.name) != int(parameters.size()) || parameters.empty())
    throw ArgumentException(
        fmt::format("The generic definition '{}' must end in `{} for its {} parameters.",
                    data.fullName, parameters.size(), parameters.size()));
  data.isGenericDefinition = true;
  data.containsGenericParameters = true;
  data.genericDefinition = &data;
  data.text = data.fullName + "[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    GenericParameterSpec& declared = parameters[i];
    TypeData& parameter = const_cast<TypeData&>(*NewGenericParameter(declared.name, int(i)).Data());
    parameter.ns = data.ns;
    parameter.declaringType = &data;
    parameter.assembly = data.assembly;
    GenericParameterData& shape = *parameter.genericParameter;
    shape.variance = declared.variance;
    shape.valueTypeConstraint = declared.valueTypeConstraint;
    shape.referenceTypeConstraint = declared.referenceTypeConstraint;
    shape.defaultConstructorConstraint = declared.defaultConstructorConstraint;
    shape.typeConstraints = std::move(declared.typeConstraints);
    if (declared.valueTypeConstraint) parameter.baseType = Core().valueType.Data();
    data.genericArguments.push_back(TypeRef(&parameter));
    data.text += (i ? "," : "") + declared.name;
  }
  data.text += "]";
  data.instantiate = std::move(instantiate);
  if (data.instantiate)
    data.fillMembers = [](TypeData& self) {
      TypeBuilder builder(self);
      self.instantiate(builder);
    };
}

AssemblyData& OpenAssembly(std::string_view name) {
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.RegistrationMutex());
  return registry.OpenAssembly(name);
}

void ThrowNullTarget() { throw ArgumentNullException("Non-static method requires a target."); }

}  // namespace internal

using internal::TypeData;

TypeRef NewGenericParameter(std::string_view name, int position) {
  TypeData& data = internal::Registry::Instance().NewData();
  data.kind = TypeKind::GenericParameter;
  data.name = data.fullName = data.text = std::string(name);
  data.containsGenericParameters = true;
  data.genericParameter = std::make_unique<internal::GenericParameterData>();
  data.genericParameter->position = position;
  data.baseType = internal::Core().object.Data();
  return TypeRef(&data);
}

TypeBuilder& TypeBuilder::Base(TypeRef base, void* (*upcast)(void*)) {
  if (!base) throw ArgumentNullException("A base type must be registered before its subclasses.");
  data_->baseType = base.Data();
  for (TypeRef i : base.GetInterfaces()) internal::AddUnique(data_->interfaces, i);
  if (upcast) data_->upcasts.push_back(internal::Upcast{base.Data(), upcast});
  if (!data_->isAlive && base.Data()->isAlive && upcast)
    data_->isAlive = [baseAlive = base.Data()->isAlive, upcast](const void* object) {
      return baseAlive(upcast(const_cast<void*>(object)));
    };
  return *this;
}

TypeBuilder& TypeBuilder::Implements(TypeRef interfaceType, void* (*upcast)(void*)) {
  if (!interfaceType || !interfaceType.IsInterface())
    throw ArgumentException("'" + data_->fullName + "' can only implement registered interfaces.");
  internal::AddUnique(data_->interfaces, interfaceType);
  for (TypeRef i : interfaceType.GetInterfaces()) internal::AddUnique(data_->interfaces, i);
  if (upcast) data_->upcasts.push_back(internal::Upcast{interfaceType.Data(), upcast});
  return *this;
}

TypeBuilder& TypeBuilder::Abstract() {
  data_->isAbstract = true;
  return *this;
}

TypeBuilder& TypeBuilder::Sealed() {
  data_->isSealed = true;
  return *this;
}

TypeBuilder& TypeBuilder::Attribute(BoxedValue attribute) {
  if (!attribute.HasValue()) throw ArgumentNullException("An attribute must be a value.");
  data_->attributes.push_back(std::move(attribute));
  return *this;
}

namespace {

internal::MethodData& AddMethod(TypeData& type, MethodSpec& declared) {
  internal::MethodData& m = type.methodStore.emplace_back();
  m.name = std::move(declared.name);
  m.declaringType = &type;
  m.returnType = declared.returnType ? declared.returnType : internal::Core().voidType;
  for (std::size_t i = 0; i < declared.parameters.size(); ++i) {
    ParameterSpec& p = declared.parameters[i];
    if (!p.type)
      throw ArgumentException("The parameter '" + p.name + "' of " + m.name +
                              " has no registered type.");
    m.parameters.push_back(ParameterInfo{std::move(p.name), p.type, int(i), p.hasDefaultValue});
    if (!p.attributes.empty()) {
      m.parameterAttributes.resize(i + 1);
      m.parameterAttributes[i] = std::move(p.attributes);
    }
  }
  for (const BoxedValue& attribute : declared.attributes)
    if (!attribute.HasValue()) throw ArgumentNullException("An attribute must be a value.");
  m.attributes = std::move(declared.attributes);
  m.genericArguments = std::move(declared.genericArguments);
  for (TypeRef g : m.genericArguments)
    const_cast<TypeData*>(g.Data())->genericParameter->declaringMethod = &m;
  m.isStatic = declared.isStatic;
  m.isPublic = declared.isPublic;
  m.invoke = std::move(declared.invoke);
  m.text = internal::MethodText(m);
  return m;
}

}  // namespace

TypeBuilder& TypeBuilder::Constructor(MethodSpec declared) {
  declared.name = ".ctor";
  declared.returnType = TypeRef();
  internal::MethodData& m = AddMethod(*data_, declared);
  m.isStatic = false;
  m.isConstructor = true;
  data_->constructors.push_back(MethodInfo(&m));
  return *this;
}

TypeBuilder& TypeBuilder::Method(MethodSpec declared) {
  const internal::MethodData* overridden = nullptr;
  if (declared.dispatch == Dispatch::Override) {
    overridden = internal::FindOverridden(*data_, declared);
    if (!overridden)
      throw ArgumentException("'" + data_->fullName + "." + declared.name +
                              "' overrides no virtual method of its bases.");
  }
  const bool isVirtual = declared.dispatch != Dispatch::None;
  internal::MethodData& m = AddMethod(*data_, declared);
  m.isVirtual = isVirtual;
  m.baseDefinition = overridden;
  data_->methods.push_back(MethodInfo(&m));
  return *this;
}

TypeBuilder& TypeBuilder::Field(FieldSpec declared) {
  if (!declared.type)
    throw ArgumentException("The field '" + declared.name + "' has no registered type.");
  internal::FieldData& f = data_->fieldStore.emplace_back();
  f.name = std::move(declared.name);
  f.declaringType = data_;
  f.fieldType = declared.type;
  f.isStatic = declared.isStatic;
  f.isPublic = declared.isPublic;
  f.isInitOnly = declared.isInitOnly || !declared.set;
  f.get = std::move(declared.get);
  f.set = std::move(declared.set);
  data_->fields.push_back(FieldInfo(&f));
  return *this;
}

TypeBuilder& TypeBuilder::DefaultValue(BoxedValue value) {
  data_->defaultValue = std::move(value);
  return *this;
}

TypeBuilder& TypeBuilder::Liveness(std::function<bool(const void*)> isAlive) {
  data_->isAlive = std::move(isAlive);
  return *this;
}

TypeBuilder& TypeBuilder::TextForm(std::string (*toString)(const BoxedValue&)) {
  data_->ops.toString = toString;
  return *this;
}

AssemblyBuilder::AssemblyBuilder(std::string_view name) {
  internal::EnsureBuiltins();
  assembly_ = &internal::OpenAssembly(name);
}

Assembly AssemblyBuilder::Get() const { return Assembly(assembly_); }

TypeBuilder AssemblyBuilder::Dynamic(TypeKind kind, std::string_view fullName) {
  TypeData& data = internal::NewType(*assembly_, kind, fullName);
  return TypeBuilder(data);
}

TypeBuilder AssemblyBuilder::Generic(TypeKind kind, std::string_view fullName,
                                     std::vector<GenericParameterSpec> parameters,
                                     std::function<void(TypeBuilder&)> instantiate) {
  TypeData& data = internal::NewTypeWith(*assembly_, kind, fullName, [&](TypeData& made) {
    internal::SetGenericParameters(made, std::move(parameters), std::move(instantiate));
  });
  return TypeBuilder(data);
}

}  // namespace Platform::Types
