// TypeParser: reads type names into values of the type-descriptor type,
// through ZentraParser::ParseType:
//
//   "int" -> System.Int32      "List<string>" -> List<string>      "int[,]" -> int[,]
//
// Its failures (an unknown name is a TypeLoadException, a form the type does
// not allow an ArgumentException) are not input failures of this parser, so
// the core wraps them with this parser's name. Results are cached by text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest::Parsers {

class TypeParser final : public BasicCachedUTParser<Platform::Types::TypeRef> {
 protected:
  Platform::Types::TypeRef Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
