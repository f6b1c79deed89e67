/*
 * Gives BoxedValue its null test, equality, hash and text form. These look for an optional hook in
 * the type's descriptor and fall back to a general rule when it is unset. Null is handled first,
 * because it has no descriptor to read.
 */
#include "clientcore/platform/types/boxed_value.h"

#include <functional>
#include <string_view>

#include "clientcore/platform/types/enums.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types {

BoxedValue BoxedValue::FromShared(TypeRef type, std::shared_ptr<void> object) noexcept {
  BoxedValue value;
  if (!object || !type) return value;
  value.bits_ = reinterpret_cast<std::uintptr_t>(type.Data()) | kSharedBit;
  // The union holds plain bytes until now, so the pointer is constructed in place, not assigned.
  // The shared bit set above makes Reset destroy it later.
  new (&value.shared_) std::shared_ptr<void>(std::move(object));
  return value;
}

bool BoxedValue::IsNull() const {
  if (!HasValue()) return true;
  const auto& isAlive = Type().Data()->isAlive;
  return isAlive && !isAlive(Address());
}

bool BoxedValue::Equals(const BoxedValue& other) const {
  if (!HasValue() || !other.HasValue()) return HasValue() == other.HasValue();
  if (Type() != other.Type()) return false;
  const internal::TypeData& type = *Type().Data();
  if (type.ops.equals) return type.ops.equals(Address(), other.Address());
  return ReferenceEquals(*this, other);
}

std::size_t BoxedValue::Hash() const {
  if (!HasValue()) return 0;
  const internal::TypeData& type = *Type().Data();
  if (type.ops.hash) return type.ops.hash(Address());
  // Equal values may differ in bytes or address, as when equality skips a field, so all values of
  // such a type share one hash.
  if (type.ops.equals) return std::hash<const void*>()(&type);  // equal values, unknown hash
  if (IsShared()) return std::hash<const void*>()(shared_.get());
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(bytes_), type.inlineSize));
}

std::string BoxedValue::ToString() const {
  if (!HasValue()) return std::string();
  const internal::TypeData& type = *Type().Data();
  if (type.ops.toString) return type.ops.toString(*this);
  if (type.kind == TypeKind::Enum) return EnumToString(*this);
  return type.fullName;
}

bool ReferenceEquals(const BoxedValue& a, const BoxedValue& b) noexcept {
  // Equal bits mean the same type and the same kind of storage, so below it is enough to ask a.
  if (a.bits_ != b.bits_) return false;
  if (!a.HasValue()) return true;
  if (a.IsShared()) return a.shared_.get() == b.shared_.get();
  return std::memcmp(a.bytes_, b.bytes_, a.Type().Data()->inlineSize) == 0;
}

}  // namespace Platform::Types
