// ComponentParser: finds a component of a scene object of the current engine.
//
// Accepts Engine.Component and every registered component class. The text
// names the object as SceneObjectParser reads it (through the core, so its
// rules and message apply); the answer is the object's first component of the
// wanted type (or of a class derived from it):
//
//   Parse("Player", TypeOf<Health>())  -> Player's Health component
//
// An object without a live component of that type throws ParserInputException
// "No component on the object 'Player' of type Health existed." (naming the
// text as received). Nothing is cached.
//
// Thread-safety: the engine's main thread only, one call at a time.
#pragma once

#include <string_view>

#include "clientcore/parser/core/polymorphic_ut_parser.h"
#include "clientcore/parser/parsers/parser_targets.h"

namespace UnitTest::Parsers {

class ComponentParser final : public PolymorphicUTParser<AnyComponent> {
 protected:
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type) override;
};

}  // namespace UnitTest::Parsers
