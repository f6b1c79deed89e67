// UTParserBase: what the six parser families share — the recursive parser of
// the most recent uncached parse and the ParseRecursive helpers for concrete
// parsers.
//
//   // inside a concrete parser's Parse:
//   float x = ParseRecursive<float>(parts[0]);            // through the whole pipeline
//   BoxedValue item = ParseRecursive(parts[1], itemType);
//
// ParseRecursive<TElement> converts as Platform::Types::Unbox<TElement> does:
// a value of another type throws InvalidCastException, and null throws
// NullReferenceException unless TElement can hold null (std::optional,
// std::shared_ptr, BoxedValue), where it stays null. Neither is a
// ParserException, so the core wraps it.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/iut_parser.h"
#include "clientcore/parser/core/recursive_parser.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest {

class UTParserBase : public IUTParser {
 protected:
  // `value` parsed as `type` by the recursive parser, unchanged.
  Platform::Types::BoxedValue ParseRecursive(std::string_view value,
                                             Platform::Types::TypeRef type) const {
    return _recursiveParser(value, type);
  }
  // `value` parsed as TElement and converted to it (see above).
  template <class TElement>
  TElement ParseRecursive(std::string_view value) const {
    return Platform::Types::Unbox<TElement>(
        _recursiveParser(value, Platform::Types::TypeOf<TElement>()));
  }

  // The recursive parser received by the most recent uncached Parse; empty
  // before the first.
  RecursiveParser _recursiveParser;
};

}  // namespace UnitTest
