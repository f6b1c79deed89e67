/*
 * Reads optional types by testing for the exact lower-case text null and passing everything else
 * to the core under the type's first generic argument.
 */
#include "clientcore/parser/parsers/nullable_parser.h"

#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

NullableParser::NullableParser() : GenericUTParser(Platform::Types::Builtins().nullable) {}

BoxedValue NullableParser::Parse(std::string_view value, TypeRef type) {
  if (value == "null") return BoxedValue();
  return ParseRecursive(value, type.GetGenericArguments()[0]);
}

}  // namespace UnitTest::Parsers
