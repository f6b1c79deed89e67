// BoolParser: reads booleans from the words people type at a console.
//
// The text is lower-cased and trimmed; "true", "yes", "on" and "1" read as
// true, "false", "no", "off" and "0" as false:
//
//   " YES " -> true      "Off" -> false      "True" -> true
//
// Anything else throws ParserInputException "Cannot parse '2' to a bool."
// (naming the lower-cased, trimmed text). Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"

namespace UnitTest::Parsers {

class BoolParser final : public BasicCachedUTParser<bool> {
 protected:
  bool Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
