// NullableParser: reads optional values (T? for any value type T).
//
// The text null gives the empty optional value (null); anything else is read
// through the core as T, and an optional value that holds something is that
// value itself:
//
//   "null" or "(null)" as int?  -> null      "5" as int?  -> 5
//
// Failures of the value arrive as the core delivers them. Nothing is cached.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string_view>

#include "clientcore/parser/core/generic_ut_parser.h"

namespace UnitTest::Parsers {

class NullableParser final : public GenericUTParser {
 public:
  NullableParser();

 protected:
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type) override;
};

}  // namespace UnitTest::Parsers
