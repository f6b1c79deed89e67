#include "clientcore/platform/types/method_info.h"

#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types {

const std::string& MethodInfo::Name() const { return data_->name; }
TypeRef MethodInfo::DeclaringType() const { return TypeRef(data_->declaringType); }
TypeRef MethodInfo::ReturnType() const { return data_->returnType; }
std::span<const ParameterInfo> MethodInfo::GetParameters() const { return data_->parameters; }
bool MethodInfo::IsStatic() const { return data_->isStatic; }
bool MethodInfo::IsPublic() const { return data_->isPublic; }
bool MethodInfo::IsVirtual() const { return data_->isVirtual; }
bool MethodInfo::IsConstructor() const { return data_->isConstructor; }
bool MethodInfo::IsGenericMethod() const { return !data_->genericArguments.empty(); }
std::span<const TypeRef> MethodInfo::GetGenericArguments() const { return data_->genericArguments; }
MethodInfo MethodInfo::GetBaseDefinition() const {
  return MethodInfo(data_->baseDefinition ? data_->baseDefinition : data_);
}
const std::string& MethodInfo::ToString() const { return data_->text; }

std::span<const BoxedValue> MethodInfo::GetCustomAttributes() const { return data_->attributes; }

std::span<const BoxedValue> MethodInfo::GetParameterAttributes(int position) const {
  if (position < 0 || std::size_t(position) >= data_->parameterAttributes.size()) return {};
  return data_->parameterAttributes[std::size_t(position)];
}

bool MethodInfo::IsDefined(TypeRef attributeType) const {
  for (const BoxedValue& attribute : GetCustomAttributes())
    if (attributeType.IsInstanceOfType(attribute)) return true;
  return false;
}

namespace {

// Whether `argument` can be passed for a parameter of `type` as it is.
bool Fits(TypeRef type, const BoxedValue& argument) {
  return argument.HasValue() ? type.IsAssignableFrom(argument.Type()) : true;
}

}  // namespace

BoxedValue MethodInfo::Invoke(const BoxedValue& target,
                              std::span<const BoxedValue> arguments) const {
  const internal::MethodData& m = *data_;
  if (IsGenericMethod() || TypeRef(m.declaringType).ContainsGenericParameters())
    throw InvalidOperationException(
        "Late bound operations cannot be performed on types or methods for which "
        "ContainsGenericParameters is true.");
  if (arguments.size() != m.parameters.size()) throw ArgumentException("Parameter count mismatch.");
  std::vector<BoxedValue> defaulted;  // only when a null stands for a value-type argument
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    TypeRef type = m.parameters[i].type;
    if (!Fits(type, arguments[i]))
      throw ArgumentException("Object of type '" + arguments[i].Type().ToString() +
                              "' cannot be converted to type '" + type.ToString() + "'.");
    if (!arguments[i].HasValue() && type.IsValueType()) {
      if (defaulted.empty()) defaulted.assign(arguments.begin(), arguments.end());
      defaulted[i] = type.DefaultValue();
    }
  }
  if (!defaulted.empty()) arguments = defaulted;
  if (!m.isStatic && !m.isConstructor) {
    if (!target.HasValue()) throw ArgumentNullException("Non-static method requires a target.");
    if (!DeclaringType().IsInstanceOfType(target))
      throw ArgumentException("Object does not match target type.");
  }
  if (!m.invoke)
    throw InvalidOperationException("The method '" + m.text + "' has no body to invoke.");
  try {
    return m.invoke(target, arguments);
  } catch (...) {
    throw TargetInvocationException("Exception has been thrown by the target of an invocation.",
                                    std::current_exception());
  }
}

BoxedValue MethodInfo::Invoke(const BoxedValue& target,
                              std::initializer_list<BoxedValue> arguments) const {
  return Invoke(target, std::span<const BoxedValue>(arguments.begin(), arguments.size()));
}

}  // namespace Platform::Types
