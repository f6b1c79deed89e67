/*
 * Validates the set of definitions at construction, then matches a type by its generic definition,
 * so List<int> is accepted through the open list.
 */
#include "clientcore/parser/core/mass_generic_ut_parser.h"

#include <algorithm>

#include "clientcore/parser/core/generic_ut_parser.h"

namespace UnitTest {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

MassGenericUTParser::MassGenericUTParser(std::vector<TypeRef> genericTypes) {
  _genericTypes.reserve(genericTypes.size());
  for (TypeRef type : genericTypes) {
    GenericUTParser::ValidateGenericType(type);
    if (std::find(_genericTypes.begin(), _genericTypes.end(), type) == _genericTypes.end())
      _genericTypes.push_back(type);
  }
}

bool MassGenericUTParser::CanParse(TypeRef type) {
  // The empty test comes first, so no member is called on an empty type.
  if (!type || !type.IsGenericType()) return false;
  const std::span<const TypeRef> definitions = GenericTypes();
  return std::find(definitions.begin(), definitions.end(), type.GetGenericTypeDefinition()) !=
         definitions.end();
}

BoxedValue MassGenericUTParser::Parse(std::string_view value, TypeRef type,
                                      const RecursiveParser& recursiveParser) {
  // Stored before the two-argument Parse runs, because ParseRecursive works through this member.
  _recursiveParser = recursiveParser;
  return Parse(value, type);
}

}  // namespace UnitTest
