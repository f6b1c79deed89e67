// RegisterCommandAttributes: makes CommandAttribute and
// CommandParameterDescriptionAttribute types of the run-time type facility, so
// game code can attach them to its registered classes and consoles can find
// them there:
//
//   Platform::Types::AssemblyBuilder parser("UnitTest");
//   UnitTest::RegisterCommandAttributes(parser);
//   game.Class<Teleport>("Game.Teleport")
//       .Attribute(Box(std::make_shared<CommandAttribute>("tp", "Teleports")));
//
// Both derive from System.Attribute and have their C++ constructors and public
// fields (Alias, Description, Valid). The first call registers them into
// `assembly` as "UnitTest.CommandAttribute" and
// "UnitTest.CommandParameterDescriptionAttribute"; later calls do nothing.
//
// Thread-safety: like all registration, call it at start-up before lookups
// from other threads.
#pragma once

#include "clientcore/platform/types/registration.h"

namespace UnitTest {

void RegisterCommandAttributes(Platform::Types::AssemblyBuilder& assembly);

}  // namespace UnitTest
