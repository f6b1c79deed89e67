/*
 * Takes x and y from a recursive Vec4 read, so dropped components must still parse.
 */
#include "clientcore/parser/parsers/vector2_parser.h"

namespace UnitTest::Parsers {

Engine::Vec2 Vector2Parser::Parse(std::string_view value) {
  const auto v = ParseRecursive<Engine::Vec4>(value);
  return {v.x, v.y};
}

}  // namespace UnitTest::Parsers
