/*
 * Reads a rotation by having the core read a Vec4 and copying its components in order.
 */
#include "clientcore/parser/parsers/quaternion_parser.h"

namespace UnitTest::Parsers {

Engine::Rotation QuaternionParser::Parse(std::string_view value) {
  const auto v = ParseRecursive<Engine::Vec4>(value);
  return {v.x, v.y, v.z, v.w};
}

}  // namespace UnitTest::Parsers
