// ArrayObject: the payload of an array value (T[], T[,], ...): its element
// type, the length of each dimension and the elements in row-major order.
// Arrays are reference objects, so every copy of the BoxedValue sees stores.
//
//   BoxedValue array = CreateArray(TypeOf<int>(), 3);  // {0, 0, 0}
//   AsArray(array)->SetValue(1, Box(7));                // {0, 7, 0}
//   AsArray(array)->SetValue(0, Box("x"));              // throws InvalidCastException
//
// Thread-safety: not synchronised; one writer or several readers.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "clientcore/platform/types/sequence.h"

namespace Platform::Types {

class ArrayObject final : public Sequence {
 public:
  ArrayObject(TypeRef elementType, std::vector<std::size_t> lengths, std::vector<BoxedValue> items);

  TypeRef ElementType() const { return ItemType(); }
  int Rank() const { return int(lengths_.size()); }
  std::size_t Length() const { return items_.size(); }
  std::size_t GetLength(int dimension) const { return lengths_.at(dimension); }

  // By flat (row-major) index; IndexOutOfRangeException past the end.
  const BoxedValue& GetValue(std::size_t index) const;
  // Stores `value`, which must be null (for reference or optional elements)
  // or of a type assignable to the element type; otherwise InvalidCastException.
  void SetValue(std::size_t index, BoxedValue value);
  std::span<const BoxedValue> Items() const { return items_; }

  std::size_t Count() const override { return items_.size(); }
  void ForEach(const std::function<void(const BoxedValue&)>& visit) const override;

 private:
  friend BoxedValue MakeArray(TypeRef elementType, std::vector<BoxedValue> items);
  std::vector<std::size_t> lengths_;
  std::vector<BoxedValue> items_;
};

// A one-dimensional array of `length` default elements.
BoxedValue CreateArray(TypeRef elementType, std::size_t length);
// An array of rank lengths.size() (at least 1), elements defaulted.
BoxedValue CreateArray(TypeRef elementType, std::span<const std::size_t> lengths);
// A one-dimensional array of `elementType` holding `items`; throws
// InvalidCastException for an item the element type cannot hold.
BoxedValue MakeArray(TypeRef elementType, std::vector<BoxedValue> items);
// The array inside `value`, or nullptr when it holds none.
ArrayObject* AsArray(const BoxedValue& value);

}  // namespace Platform::Types
