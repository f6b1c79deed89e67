/*
 * Reads text by stripping the enclosing quotes and then unescaping those inside.
 */
#include "clientcore/parser/parsers/string_parser.h"

#include "clientcore/parser/core/text_processing.h"

namespace UnitTest::Parsers {

std::string StringParser::Parse(std::string_view value) {
  // The order matters: unescaping first would turn \"hi\" into "hi", whose quotes would then be
  // stripped as enclosing ones.
  return TextProcessing::UnescapeText(TextProcessing::ReduceScope(value, '"', '"'), '"');
}

}  // namespace UnitTest::Parsers
