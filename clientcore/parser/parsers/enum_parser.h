// EnumParser: reads values of any enumeration type.
//
// The text is a member name, several member names separated by commas (their
// values combined with bitwise or), or a decimal integer, which need not name
// a member; names are case-sensitive and white space around them is ignored:
//
//   "Hearts" -> Suit.Hearts      "Read, Write" -> Read | Write      "7" -> 7
//
// Any failure throws ParserInputException "Cannot parse 'hearts' to the type
// 'Suit'. To see the supported values, use the command `enum-info Game.Suit`"
// with the failure as inner exception. Results are cached by text and type.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/polymorphic_cached_ut_parser.h"
#include "clientcore/parser/parsers/parser_targets.h"

namespace UnitTest::Parsers {

class EnumParser final : public PolymorphicCachedUTParser<AnyEnum> {
 protected:
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type) override;
};

}  // namespace UnitTest::Parsers
