/*
 * Serves requests for generic sequence interfaces by asking the core for an array of the same item
 * type.
 */
#include "clientcore/parser/parsers/enumerable_parser.h"

#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeRef;

EnumerableParser::EnumerableParser()
    : MassGenericUTParser({Builtins().enumerableOf, Builtins().collectionOf,
                           Builtins().readOnlyCollectionOf, Builtins().listOf,
                           Builtins().readOnlyListOf}) {}

BoxedValue EnumerableParser::Parse(std::string_view value, TypeRef type) {
  // Index 0 is valid because each definition given to the constructor has exactly one type
  // argument; IList<int> becomes a request for int[].
  return ParseRecursive(value, type.GetGenericArguments()[0].MakeArrayType());
}

}  // namespace UnitTest::Parsers
