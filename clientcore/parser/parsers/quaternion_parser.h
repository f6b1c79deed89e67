// QuaternionParser: reads Engine::Rotation by reading the text as a Vec4
// through the core (so Vector4Parser's forms, messages and cache apply) and
// keeping x, y, z and w as written, not normalised; missing components are 0:
//
//   "0,0,0,1" -> the identity      "1,2" -> (1, 2, 0, 0)
//
// Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class QuaternionParser final : public BasicCachedUTParser<Engine::Rotation> {
 protected:
  Engine::Rotation Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
