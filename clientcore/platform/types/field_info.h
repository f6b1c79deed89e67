// FieldInfo: a handle to a field of a registered type (its name, declared
// type, static / public / read-only flags), with reading and writing.
//
// Thread-safety: handles are immutable; GetValue/SetValue are as safe as the
// field they touch.
#pragma once

#include <string>

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

namespace internal {
struct FieldData;
}

class FieldInfo {
 public:
  FieldInfo() noexcept = default;
  explicit FieldInfo(const internal::FieldData* data) noexcept : data_(data) {}

  bool IsEmpty() const noexcept { return data_ == nullptr; }
  explicit operator bool() const noexcept { return data_ != nullptr; }
  friend bool operator==(FieldInfo, FieldInfo) noexcept = default;

  // REQUIRES for every member below: !IsEmpty().
  const std::string& Name() const;
  TypeRef FieldType() const;
  TypeRef DeclaringType() const;
  bool IsStatic() const;
  bool IsPublic() const;
  bool IsInitOnly() const;

  // `target` is ignored for static fields. Throws ArgumentNullException for an
  // instance field without target and ArgumentException for a target of
  // another type.
  BoxedValue GetValue(const BoxedValue& target) const;
  // Writes the field of `target` in place (for a value type, of this boxed
  // copy). Throws as GetValue, ArgumentException for a value of another
  // type, and InvalidOperationException for a read-only field.
  void SetValue(BoxedValue& target, const BoxedValue& value) const;

 private:
  const internal::FieldData* data_ = nullptr;
};

}  // namespace Platform::Types
