// RegisterParserLibrary: the one start-up call that makes the whole
// text-to-value parser discoverable.
//
//   int main() {
//     UnitTest::RegisterParserLibrary();
//     UnitTest::ZentraParser parser;  // finds every built-in parser and construct
//   }
//
// Registers, in this order: the engine types, the command attributes, the
// parser core's own types (RegisterParserCoreTypes), the built-in parsers
// (UnitTest::Parsers::RegisterBuiltInParsers) and the built-in grammar
// constructs (UnitTest::Grammar::RegisterBuiltInGrammar), all into the
// "UnitTest" assembly. The order of registration is the order discovery
// yields and decides ties of Priority and Precedence. Call it before the
// first ZentraParser is default-constructed and before the first ParseType
// (whose tables list the assemblies loaded at that moment).
//
// Thread-safety: runs once per process; concurrent and later calls wait for
// the first and then do nothing.
#pragma once

namespace UnitTest {

void RegisterParserLibrary();

}  // namespace UnitTest
