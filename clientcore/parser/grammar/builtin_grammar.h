// RegisterBuiltInGrammar: registers the built-in grammar construct classes
// into the "UnitTest" assembly as UnitTest.Grammar.<Name>. The abstract bases
// come first, then the constructs in this order, which decides ties of
// Precedence:
//
//   AdditionOperatorGrammar (0), BooleanNegationGrammar (0),
//   SubtractionOperatorGrammar (1), MultiplyOperatorGrammar (2),
//   DivisionOperatorGrammar (3), ModulusOperatorGrammar (4),
//   BitwiseOrOperatorGrammar (5), BitwiseAndOperatorGrammar (6),
//   ExclusiveOrOperatorGrammar (7)
//
// Called by UnitTest::RegisterParserLibrary(), after the parsers; not meant to
// be called on its own (registering a class twice throws).
#pragma once

namespace UnitTest::Grammar {

void RegisterBuiltInGrammar();

}  // namespace UnitTest::Grammar
