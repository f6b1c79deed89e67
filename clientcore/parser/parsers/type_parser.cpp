/*
 * Hands the text unchanged to ZentraParser::ParseType and lets its exceptions pass through
 * uncaught.
 */
#include "clientcore/parser/parsers/type_parser.h"

#include "clientcore/parser/core/zentra_parser.h"

namespace UnitTest::Parsers {

Platform::Types::TypeRef TypeParser::Parse(std::string_view value) {
  return ZentraParser::ParseType(value);
}

}  // namespace UnitTest::Parsers
