/*
 * Takes x and y from a recursive Vec3i read, so a malformed third piece still fails.
 */
#include "clientcore/parser/parsers/vector2_int_parser.h"

namespace UnitTest::Parsers {

Engine::Vec2i Vector2IntParser::Parse(std::string_view value) {
  const auto v = ParseRecursive<Engine::Vec3i>(value);
  return {v.x, v.y};
}

}  // namespace UnitTest::Parsers
