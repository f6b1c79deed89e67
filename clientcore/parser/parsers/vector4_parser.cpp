/*
 * Splits the text at commas outside brackets and quotes, checks the count, then reads the pieces
 * as floats through the core, leaving missing components at 0.
 */
#include "clientcore/parser/parsers/vector4_parser.h"

#include <cstddef>
#include <string>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/parsers/internal/scoped_pieces.h"

namespace UnitTest::Parsers {

Engine::Vec4 Vector4Parser::Parse(std::string_view value) {
  std::string_view parts[4];
  std::size_t count = 0;
  internal::ForEachScopedPiece(value, ',', [&](std::string_view piece) {
    // Counting goes on after the array is full, so "1,2,3,4,5" ends with count 5 and is refused
    // instead of being cut to four.
    if (count < 4) parts[count] = piece;
    ++count;
  });
  if (count < 2 || count > 4)
    throw ParserInputException("Cannot parse '" + std::string(value) +
                               "' as a vector, the format must be either x,y x,y,z or x,y,z,w.");
  float components[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) components[i] = ParseRecursive<float>(parts[i]);
  return {components[0], components[1], components[2], components[3]};
}

}  // namespace UnitTest::Parsers
