// TupleParser: reads value tuples and reference tuples of any length.
//
// Parentheses around the whole are optional; the text splits at commas
// outside brackets and quotes into one piece per element, each read through
// the core as its element type:
//
//   "(1, a)" or "1, a" as (int, string)  -> (1, "a")
//   "(1,2),3" as ((int, int), int)       -> ((1, 2), 3)
//
// Tuple types of more than seven elements nest the rest in their eighth type
// argument; the split stops at MaxFlatTupleSize pieces, so the eighth piece
// keeps the remaining elements, commas and all, and is read as that nested
// tuple: nine items give seven plus a nested pair.
//
// A count of pieces other than the type's argument count throws
// ParserInputException "Desired tuple type System.ValueTuple`2[System.Int32,
// System.Int32] has 2 elements but input contained 1." (with the type's full
// name). Nothing is cached.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/mass_generic_ut_parser.h"

namespace UnitTest::Parsers {

class TupleParser final : public MassGenericUTParser {
 public:
  // The most pieces a text is split into; the last one holds the rest.
  static constexpr std::int32_t MaxFlatTupleSize = 8;

  TupleParser();

 protected:
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type) override;
};

}  // namespace UnitTest::Parsers
