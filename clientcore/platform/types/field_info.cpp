#include "clientcore/platform/types/field_info.h"

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types {

const std::string& FieldInfo::Name() const { return data_->name; }
TypeRef FieldInfo::FieldType() const { return data_->fieldType; }
TypeRef FieldInfo::DeclaringType() const { return TypeRef(data_->declaringType); }
bool FieldInfo::IsStatic() const { return data_->isStatic; }
bool FieldInfo::IsPublic() const { return data_->isPublic; }
bool FieldInfo::IsInitOnly() const { return data_->isInitOnly; }

namespace {

void RequireTarget(const internal::FieldData& f, const BoxedValue& target) {
  if (f.isStatic) return;
  if (!target.HasValue()) throw ArgumentNullException("Non-static field requires a target.");
  if (!TypeRef(f.declaringType).IsInstanceOfType(target))
    throw ArgumentException("Field '" + f.name + "' defined on type '" + f.declaringType->text +
                            "' is not a field on the target object which is of type '" +
                            target.Type().ToString() + "'.");
}

}  // namespace

BoxedValue FieldInfo::GetValue(const BoxedValue& target) const {
  RequireTarget(*data_, target);
  return data_->get(target);
}

void FieldInfo::SetValue(BoxedValue& target, const BoxedValue& value) const {
  RequireTarget(*data_, target);
  if (!data_->set) throw InvalidOperationException("The field '" + data_->name + "' is read-only.");
  if (value.HasValue() ? !data_->fieldType.IsAssignableFrom(value.Type())
                       : data_->fieldType.IsValueType())
    throw ArgumentException("Object of type '" +
                            (value.HasValue() ? value.Type().ToString() : std::string("null")) +
                            "' cannot be converted to type '" + data_->fieldType.ToString() + "'.");
  data_->set(target, value);
}

}  // namespace Platform::Types
