/*
 * Resolves the text to a scene object through the core, then asks the engine for that object's
 * component of the wanted type.
 */
#include "clientcore/parser/parsers/component_parser.h"

#include <string>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/engine_types/engine_types.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

BoxedValue ComponentParser::Parse(std::string_view value, TypeRef type) {
  const auto owner = ParseRecursive<Engine::SceneObject>(value);
  BoxedValue component = Engine::GetComponent(owner, type);
  // A missing component comes back as a null box; turning it into an input failure here keeps null
  // from reaching the caller as a result.
  if (component.IsNull())
    throw ParserInputException("No component on the object '" + std::string(value) + "' of type " +
                               Utilities::ReflectionExtensions::GetDisplayName(type) + " existed.");
  return component;
}

}  // namespace UnitTest::Parsers
