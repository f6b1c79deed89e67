// Vector4Parser: reads Engine::Vec4 from two to four comma-separated floats.
//
//   "1,2"          -> (1, 2, 0, 0)      missing components stay 0
//   "1, 2, 3, 4"   -> (1, 2, 3, 4)
//   "(1),(2)"      -> (1, 2, 0, 0)      each component goes through the core
//                                        as a float, parentheses, operators
//                                        and all
//
// The text splits at commas outside brackets and quotes. Any other count of
// components throws ParserInputException "Cannot parse '1' as a vector, the
// format must be either x,y x,y,z or x,y,z,w."; a component's own failure
// arrives as the core delivers it. Results are cached by input text.
//
// Vector3Parser, Vector2Parser and QuaternionParser read a Vec4 through the
// core and keep what they need, so these rules and messages are theirs too.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class Vector4Parser final : public BasicCachedUTParser<Engine::Vec4> {
 protected:
  Engine::Vec4 Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
