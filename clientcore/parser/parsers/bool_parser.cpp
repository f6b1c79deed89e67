/*
 * Reads a bool by comparing the lower-cased, trimmed text with two fixed word lists and throwing
 * on anything else.
 */
#include "clientcore/parser/parsers/bool_parser.h"

#include <string>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/platform/text.h"

namespace UnitTest::Parsers {

bool BoolParser::Parse(std::string_view value) {
  // The device's case rules are the culture-independent Unicode mappings.
  const std::string lowered = Platform::Text::ToLowerInvariant(value);
  // A view into lowered, which must therefore stay a named local until the message is built.
  const std::string_view word = Platform::Text::Trim(lowered);
  if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
  if (word == "false" || word == "no" || word == "off" || word == "0") return false;
  throw ParserInputException("Cannot parse '" + std::string(word) + "' to a bool.");
}

}  // namespace UnitTest::Parsers
