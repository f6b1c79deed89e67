// Registration of parser and grammar plug-in classes with the run-time type
// facility, so that discovery (InjectionLoader) finds them.
//
// Every built-in parser and grammar class is a class of the assembly
// "UnitTest", registered explicitly, in order, by one start-up call
// (UnitTest::RegisterParserLibrary() in clientcore/parser/parser_library.h);
// the order of registration decides ties of Priority and Precedence. A
// plug-in is registered in one line, after the core types:
//
//   Platform::Types::AssemblyBuilder assembly(UnitTest::kParserAssemblyName);
//   RegisterPluginClass<PrimitiveParser>(assembly, "UnitTest.Parsers.PrimitiveParser");
//   RegisterPluginClass<BlinkParser, PrimitiveParser>(assembly, "Game.BlinkParser");  // with base
//
// RegisterPluginClass binds the C++ class, names its registered base class
// (when given), declares IUTParser and/or IUTGrammarConstruct as implemented
// interfaces, marks an abstract C++ class abstract, and registers the public
// parameterless constructor when the C++ class has one. It returns the
// builder for further chained calls (an attribute such as NoInjectAttribute,
// another constructor).
//
// Thread-safety: registration runs at start-up, before lookups from other
// threads (see registration.h).
#pragma once

#include <string_view>
#include <type_traits>

#include "clientcore/parser/core/iut_grammar_construct.h"
#include "clientcore/parser/core/iut_parser.h"
#include "clientcore/platform/types/registration.h"

namespace UnitTest {

inline constexpr std::string_view kParserAssemblyName = "UnitTest";

// Registers, once per process (later calls do nothing; thread-safe), what the
// parser core needs before any walk: the engine types, the command
// attributes, and the core's own classes in the "UnitTest" assembly —
// UnitTest.IUTParser, UnitTest.IUTGrammarConstruct (interfaces),
// UnitTest.NoInjectAttribute, and the abstract families UnitTest.GenericUTParser
// and UnitTest.MassGenericUTParser.
void RegisterParserCoreTypes();

template <class T, class Base = void>
Platform::Types::ClassBuilder<T> RegisterPluginClass(Platform::Types::AssemblyBuilder& assembly,
                                                     std::string_view fullName) {
  Platform::Types::ClassBuilder<T> builder = assembly.Class<T>(fullName);
  if constexpr (!std::is_void_v<Base>) builder.template Base<Base>();
  if constexpr (std::is_base_of_v<IUTParser, T>) builder.template Implements<IUTParser>();
  if constexpr (std::is_base_of_v<IUTGrammarConstruct, T>)
    builder.template Implements<IUTGrammarConstruct>();
  if constexpr (std::is_abstract_v<T>)
    builder.Abstract();
  else if constexpr (std::is_default_constructible_v<T>)
    builder.template Constructor<>();
  return builder;
}

}  // namespace UnitTest
