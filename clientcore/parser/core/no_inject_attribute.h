// NoInjectAttribute: a marker placed on a registered parser or grammar class
// to keep discovery (InjectionLoader) from instantiating it. Only the class
// that carries it is skipped; its subclasses are discovered as usual.
//
//   RegisterPluginClass<DraftParser>(assembly, "Game.DraftParser")
//       .Attribute(Box(std::make_shared<NoInjectAttribute>()));
//
// Registered as "UnitTest.NoInjectAttribute" by RegisterParserCoreTypes().
#pragma once

#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest {

class NoInjectAttribute : public Platform::Types::Attribute {};

}  // namespace UnitTest
