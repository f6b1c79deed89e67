/*
 * Reads a collection in two steps: the text becomes an array through the core, then the collection
 * is constructed from that array.
 */
#include "clientcore/parser/parsers/collection_parser.h"

#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeRef;

CollectionParser::CollectionParser()
    : MassGenericUTParser({Builtins().list, Builtins().stack, Builtins().queue, Builtins().hashSet,
                           Builtins().linkedList, Builtins().concurrentStack,
                           Builtins().concurrentQueue, Builtins().concurrentBag}) {}

BoxedValue CollectionParser::Parse(std::string_view value, TypeRef type) {
  // Index 0 suffices because the collections named in the constructor have a single item type;
  // Stack<int> is read as int[].
  const TypeRef arrayType = type.GetGenericArguments()[0].MakeArrayType();
  return type.CreateInstance({ParseRecursive(value, arrayType)});
}

}  // namespace UnitTest::Parsers
