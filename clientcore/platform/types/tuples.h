// Value tuples and reference tuples of 1 to 8 items.
//
// Both kinds keep their items in a TupleObject. The eighth type argument of
// an 8-argument tuple is a nested tuple holding the rest, so a tuple type of
// more than seven items nests: (1, 2, ..., 9) is
// ValueTuple`8[Int32, ..., Int32, ValueTuple`2[Int32, Int32]].
//
//   TypeRef pair = MakeValueTupleType({TypeOf<int>(), TypeOf<std::string>()});
//   BoxedValue value = pair.CreateInstance({{Box(1), Box("a")}});
//   TupleItems(value)[1]  // the boxed "a"
//
// Thread-safety: tuples are immutable once made.
#pragma once

#include <span>
#include <vector>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

struct TupleObject {
  std::vector<BoxedValue> items;  // the eighth holds the nested rest tuple
};

// The value-tuple type over `items`, nesting from the eighth item on.
// REQUIRES: !items.empty().
TypeRef MakeValueTupleType(std::span<const TypeRef> items);
// The same for reference tuples (System.Tuple).
TypeRef MakeReferenceTupleType(std::span<const TypeRef> items);
// The items of a tuple value (value or reference tuple); empty for anything else.
std::span<const BoxedValue> TupleItems(const BoxedValue& value);
// A tuple of `tupleType` (constructed value or reference tuple) over `items`.
// Throws ArgumentException when the count or a type does not fit.
BoxedValue MakeTuple(TypeRef tupleType, std::vector<BoxedValue> items);

}  // namespace Platform::Types
