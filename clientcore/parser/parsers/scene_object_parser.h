// SceneObjectParser: finds a scene object of the current engine by name.
//
// The text is read as a string through the core (enclosing double quotes
// removed, escapes undone), and the object of that name is looked up with
// SceneObjectExtensions::Find, inactive objects included:
//
//   "Player"          -> the object named Player
//   "\"Main Camera\"" -> the object named Main Camera
//
// No live object of that name throws ParserInputException "No
// Engine.SceneObject with the name 'Player' could be found." (naming the text
// as received). Nothing is cached: every parse looks again, so a destroyed
// object is never answered.
//
// Thread-safety: the engine's main thread only, one call at a time.
#pragma once

#include <string_view>

#include "clientcore/parser/core/basic_ut_parser.h"
#include "clientcore/platform/engine_types/engine_types.h"

namespace UnitTest::Parsers {

class SceneObjectParser final : public BasicUTParser<Engine::SceneObject> {
 protected:
  Engine::SceneObject Parse(std::string_view value) override;
};

}  // namespace UnitTest::Parsers
