// IUTParser: the contract of a parser plug-in, which turns text into values of
// the types it accepts.
//
// The core (ZentraParser) orders parsers by Priority, highest first, asks
// CanParse once per wanted type and remembers the first parser that accepts
// it, then calls Parse for every text of that type. Concrete parsers derive
// from one of the six families (basic_ut_parser.h and its siblings) rather
// than from this interface directly.
//
// Failures: a parser that rejects its input throws ParserInputException;
// anything else it throws is wrapped by the core with the parser's name.
//
// Thread-safety: a parser instance is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/recursive_parser.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

class IUTParser {
 public:
  virtual ~IUTParser() = default;

  // Rank among parsers; higher values are tried first.
  virtual std::int32_t Priority() const = 0;
  // Whether this parser produces values of `type`. REQUIRES: `type` is not empty.
  virtual bool CanParse(Platform::Types::TypeRef type) = 0;
  // `value` as a value of `type`; `recursiveParser` parses nested pieces.
  virtual Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                            const RecursiveParser& recursiveParser) = 0;
};

}  // namespace UnitTest
