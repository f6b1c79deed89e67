/*
 * Takes x, y and z from a recursive Vec4 read, so a malformed w still fails.
 */
#include "clientcore/parser/parsers/vector3_parser.h"

namespace UnitTest::Parsers {

Engine::Vec3 Vector3Parser::Parse(std::string_view value) {
  const auto v = ParseRecursive<Engine::Vec4>(value);
  return {v.x, v.y, v.z};
}

}  // namespace UnitTest::Parsers
