// Vector2IntParser: reads Engine::Vec2i by reading the text as a Vec3i through
// the core (so Vector3IntParser's forms, messages and cache apply) and keeping
// x and y; a third component is dropped:
//
//   "1,2" -> (1, 2)      "1,2,3" -> (1, 2)
//
// Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class Vector2IntParser final : public BasicCachedUTParser<Engine::Vec2i> {
 protected:
  Engine::Vec2i Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
