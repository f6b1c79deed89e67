/*
 * Builds and accesses arrays whose elements are BoxedValues in one flat vector, whatever the rank.
 * CreateArray fills the vector with the element type's default, and MakeArray passes given items
 * through SetValue, so they meet the same type check as later stores. Both finish in Wrap, whose
 * pointer conversion AsArray reverses.
 */
#include "clientcore/platform/types/array_object.h"

#include <numeric>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types {

// Takes both vectors as given. The product of the lengths has to match the item count once the
// array is in use, because index checks look at items_ alone.
ArrayObject::ArrayObject(TypeRef elementType, std::vector<std::size_t> lengths,
                         std::vector<BoxedValue> items)
    : Sequence(elementType), lengths_(std::move(lengths)), items_(std::move(items)) {}

const BoxedValue& ArrayObject::GetValue(std::size_t index) const {
  if (index >= items_.size())
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  return items_[index];
}

void ArrayObject::SetValue(std::size_t index, BoxedValue value) {
  if (index >= items_.size())
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  TypeRef element = ElementType();
  // A null carries no type, so the element type alone decides: a reference or nullable element
  // takes it, a plain int does not. The throw below comes before the store, so a refused value
  // leaves the old element in place.
  const bool fits = value.HasValue() ? element.IsAssignableFrom(value.Type())
                                     : !element.IsValueType() || element.IsNullableValue();
  if (!fits)
    throw InvalidCastException("Object of type '" +
                               (value.HasValue() ? value.Type().ToString() : "null") +
                               "' cannot be stored in an array of '" + element.ToString() + "'.");
  items_[index] = std::move(value);
}

void ArrayObject::ForEach(const std::function<void(const BoxedValue&)>& visit) const {
  for (const BoxedValue& item : items_) visit(item);
}

namespace {

BoxedValue Wrap(TypeRef arrayType, std::shared_ptr<ArrayObject> array) {
  // The void pointer must hold the address of the Sequence base, since AsArray casts it back to
  // Sequence first and only then down to ArrayObject. Skipping this step could store a different
  // address.
  std::shared_ptr<Sequence> sequence = std::move(array);
  return BoxedValue::FromShared(
      arrayType, std::shared_ptr<void>(sequence, static_cast<void*>(sequence.get())));
}

}  // namespace

BoxedValue CreateArray(TypeRef elementType, std::size_t length) {
  const std::size_t lengths[] = {length};
  return CreateArray(elementType, lengths);
}

BoxedValue CreateArray(TypeRef elementType, std::span<const std::size_t> lengths) {
  if (lengths.empty()) throw ArgumentException("An array needs at least one dimension.");
  TypeRef arrayType = elementType.MakeArrayType(int(lengths.size()));
  // Lengths {2, 3} give 6 elements, and a zero in any dimension gives none. The std::size_t start
  // value keeps the product in that type.
  const std::size_t count =
      std::accumulate(lengths.begin(), lengths.end(), std::size_t(1), std::multiplies<>());
  auto array = std::make_shared<ArrayObject>(
      elementType, std::vector<std::size_t>(lengths.begin(), lengths.end()),
      std::vector<BoxedValue>(count, elementType.DefaultValue()));
  return Wrap(arrayType, std::move(array));
}

ArrayObject* AsArray(const BoxedValue& value) {
  if (!value.SharedObject() || !value.Type().IsArray()) return nullptr;
  return static_cast<ArrayObject*>(static_cast<Sequence*>(value.SharedObject()->get()));
}

BoxedValue MakeArray(TypeRef elementType, std::vector<BoxedValue> items) {
  if (!elementType) throw ArgumentNullException("An array needs a registered element type.");
  const std::size_t length = items.size();
  auto array = std::make_shared<ArrayObject>(elementType, std::vector<std::size_t>{length},
                                             std::vector<BoxedValue>());
  array->items_.reserve(length);
  for (BoxedValue& item : items) {
    // SetValue accepts only an existing index, so an empty slot is added first. If an item is
    // refused, the exception releases the unfinished array.
    array->items_.emplace_back();
    array->SetValue(array->items_.size() - 1, std::move(item));
  }
  return Wrap(elementType.MakeArrayType(), std::move(array));
}

}  // namespace Platform::Types
