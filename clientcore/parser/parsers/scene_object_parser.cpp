/*
 * Asks the core for the name as optional text, looks the object up and accepts only a live one.
 */
#include "clientcore/parser/parsers/scene_object_parser.h"

#include <optional>
#include <string>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/utilities/scene_object_extensions.h"

namespace UnitTest::Parsers {

Engine::SceneObject SceneObjectParser::Parse(std::string_view value) {
  // Null only when a grammar construct answers null for the name.
  const std::optional<std::string> name = ParseRecursive<std::optional<std::string>>(value);
  // Stays a default handle when the name is null, so that case and a failed lookup end in the same
  // check and message.
  Engine::SceneObject found;
  if (name) found = Utilities::SceneObjectExtensions::Find(*name, /*includeInactive=*/true);
  if (!found.IsAlive())
    throw ParserInputException(
        "No " + std::string(Platform::Types::TypeOf<Engine::SceneObject>().GetFullName()) +
        " with the name '" + std::string(value) + "' could be found.");
  return found;
}

}  // namespace UnitTest::Parsers
