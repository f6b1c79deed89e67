// StringParser: reads text values.
//
// Double quotes enclosing the whole text are removed (several directly nested
// layers at once), then every escaped double quote becomes a plain one:
//
//   "\"hello\""            -> hello
//   "\"\"two layers\"\""   -> two layers
//   "\"say \\\"hi\\\"\""   -> say "hi"
//   "plain text"           -> plain text
//
// No text is rejected. The bare text null never reaches this parser (the core
// answers null for it when text is wanted); write it in double quotes to get
// the four letters. It outranks every other parser, so text is always read
// here. Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"

namespace UnitTest::Parsers {

class StringParser final : public BasicCachedUTParser<std::string> {
 public:
  std::int32_t Priority() const override { return std::numeric_limits<std::int32_t>::max(); }

 protected:
  std::string Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
