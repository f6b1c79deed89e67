// Vector2Parser: reads Engine::Vec2 by reading the text as a Vec4 through
// the core (so Vector4Parser's forms, messages and cache apply) and keeping
// x and y; further components are dropped without complaint:
//
//   "1,2,3" -> (1, 2)      "1,2" -> (1, 2)
//
// Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class Vector2Parser final : public BasicCachedUTParser<Engine::Vec2> {
 protected:
  Engine::Vec2 Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
