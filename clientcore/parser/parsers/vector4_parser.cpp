#include "clientcore/parser/parsers/vector4_parser.h"

#include <string>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/text_processing.h"

namespace UnitTest::Parsers {

Engine::Vec4 Vector4Parser::Parse(std::string_view value) {
  const std::vector<std::string_view> parts = TextProcessing::SplitScoped(value, ',');
  if (parts.size() < 2 || parts.size() > 4)
    throw ParserInputException("Cannot parse '" + std::string(value) +
                               "' as a vector, the format must be either x,y x,y,z or x,y,z,w.");
  float components[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) components[i] = ParseRecursive<float>(parts[i]);
  return {components[0], components[1], components[2], components[3]};
}

}  // namespace UnitTest::Parsers
