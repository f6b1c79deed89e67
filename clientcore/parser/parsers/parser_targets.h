// Tags naming the run-time types that the polymorphic built-in parsers serve
// but that have no C++ class to return by value: every enumeration (the
// facility's System.Enum) and every component class (Engine.Component). A
// parser over such a tag returns a BoxedValue of the exact type wanted.
#pragma once

#include "clientcore/parser/core/parser_target.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {

struct AnyEnum {};
struct AnyComponent {};

}  // namespace UnitTest::Parsers

template <>
struct UnitTest::ParserTarget<UnitTest::Parsers::AnyEnum> {
  using Value = Platform::Types::BoxedValue;
  static Platform::Types::TypeRef Type() { return Platform::Types::Builtins().enumBase; }
};

template <>
struct UnitTest::ParserTarget<UnitTest::Parsers::AnyComponent> {
  using Value = Platform::Types::BoxedValue;
  static Platform::Types::TypeRef Type() { return Platform::Types::TypeOf<Engine::Component>(); }
};
