// EnumerableParser: reads the five generic sequence interfaces —
// IEnumerable, ICollection, IReadOnlyCollection, IList and IReadOnlyList of
// any item type — as an array of the item type read through the core (so
// ArrayParser's forms apply); the array serves as the interface:
//
//   "1,2,3" as IEnumerable<int>  -> the int[] {1, 2, 3}
//
// Nothing is cached.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/mass_generic_ut_parser.h"

namespace UnitTest::Parsers {

class EnumerableParser final : public MassGenericUTParser {
 public:
  EnumerableParser();

 protected:
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type) override;
};

}  // namespace UnitTest::Parsers
