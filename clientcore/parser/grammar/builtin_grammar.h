// RegisterBuiltInGrammar: registers the built-in grammar construct classes
// into the "UnitTest" assembly as UnitTest.Grammar.<Name>, in a fixed order
// (the order decides ties of Precedence). Called by
// UnitTest::RegisterParserLibrary(), after the parsers; not meant to be
// called on its own.
#pragma once

namespace UnitTest::Grammar {

void RegisterBuiltInGrammar();

}  // namespace UnitTest::Grammar
