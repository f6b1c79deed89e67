// Vector3IntParser: reads Engine::Vec3i from two or three comma-separated
// integers in the device's current number format.
//
//   "1, 2"     -> (1, 2, 0)      a missing z stays 0
//   "-4,5,6"   -> (-4, 5, 6)
//
// The text splits at every comma (no scoping), and each piece is read
// directly, not through the core: "(1),2" and "1+1,2" are refused. Another
// count of pieces throws ParserInputException "Cannot parse '1' as an int
// vector, the format must be either x,y or x,y,z"; a piece that is no 32-bit
// integer throws ParserInputException "Cannot parse '1.5' as it must be
// integral." without inner exception. Results are cached by input text.
//
// Vector2IntParser reads a Vec3i through the core, so these rules are its too.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class Vector3IntParser final : public BasicCachedUTParser<Engine::Vec3i> {
 protected:
  Engine::Vec3i Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
