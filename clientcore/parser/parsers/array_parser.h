// ArrayParser: reads arrays of any element type and rank.
//
// One-dimensional arrays are comma lists, square brackets around the whole
// optional; each item goes through the core as the element type, so items
// may be anything the core reads, arrays included:
//
//   "1, 2, 3" or "[1, 2, 3]" as int[]  -> {1, 2, 3}
//   "" or "[]" as int[]                -> {}
//   "[1,2],[3]" as int[][]             -> {{1, 2}, {3}}
//
// Arrays of rank 2 or more are written as nested bracketed rows, one level
// per dimension, and must be rectangular:
//
//   "[[1,2],[3,4]]" or "[1,2],[3,4]" as int[,]  -> 2 x 2, row-major
//   "[[1,2]]" as int[,]                          -> 1 x 2
//   "[]" as int[,]                               -> 0 x 0
//
// A row that is not enclosed in square brackets (a flat list such as
// "1,2,3,4" for int[,]) or rows of different lengths throw
// ParserInputException naming the text and the array type. Failures of the
// items arrive as the core delivers them. Nothing is cached.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/iut_parser.h"

namespace UnitTest::Parsers {

class ArrayParser final : public IUTParser {
 public:
  std::int32_t Priority() const override { return -100; }
  bool CanParse(Platform::Types::TypeRef type) override;
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override;
};

}  // namespace UnitTest::Parsers
