#include "clientcore/parser/core/generic_ut_parser.h"

#include "clientcore/platform/errors.h"

namespace UnitTest {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

GenericUTParser::GenericUTParser(TypeRef genericType) : _genericType(genericType) {
  ValidateGenericType(genericType);
}

void GenericUTParser::ValidateGenericType(TypeRef genericType) {
  if (!genericType || !genericType.IsGenericType())
    throw Platform::ArgumentException("Generic Parsers must use a generic type as their base");
  if (genericType.IsConstructedGenericType())
    throw Platform::ArgumentException(
        "Generic Parsers must use an incomplete generic type as their base");
}

bool GenericUTParser::CanParse(TypeRef type) {
  return type && type.IsGenericType() && type.GetGenericTypeDefinition() == GenericType();
}

BoxedValue GenericUTParser::Parse(std::string_view value, TypeRef type,
                                  const RecursiveParser& recursiveParser) {
  _recursiveParser = recursiveParser;
  return Parse(value, type);
}

}  // namespace UnitTest
