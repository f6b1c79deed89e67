// Vector3Parser: reads Engine::Vec3 by reading the text as a Vec4 through
// the core (so Vector4Parser's forms, messages and cache apply) and keeping
// x, y and z; a fourth component is dropped without complaint:
//
//   "1,2,3,4" -> (1, 2, 3)      "1,2" -> (1, 2, 0)
//
// Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class Vector3Parser final : public BasicCachedUTParser<Engine::Vec3> {
 protected:
  Engine::Vec3 Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
