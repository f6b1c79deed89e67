/*
 * Fills the parser's assembly with the operator classes, giving each its full name and, where one
 * is named, its base class. A default-constructed core later finds the constructs through these
 * entries. The two abstract bases go in first because later entries refer to them. Precedence,
 * token and operator method are not given here but come from the classes themselves.
 */
#include "clientcore/parser/grammar/builtin_grammar.h"

#include "clientcore/parser/core/plugin_registration.h"
#include "clientcore/parser/grammar/addition_operator_grammar.h"
#include "clientcore/parser/grammar/binary_and_unary_operator_grammar.h"
#include "clientcore/parser/grammar/binary_operator_grammar.h"
#include "clientcore/parser/grammar/bitwise_and_operator_grammar.h"
#include "clientcore/parser/grammar/bitwise_or_operator_grammar.h"
#include "clientcore/parser/grammar/boolean_negation_grammar.h"
#include "clientcore/parser/grammar/division_operator_grammar.h"
#include "clientcore/parser/grammar/exclusive_or_operator_grammar.h"
#include "clientcore/parser/grammar/modulus_operator_grammar.h"
#include "clientcore/parser/grammar/multiply_operator_grammar.h"
#include "clientcore/parser/grammar/subtraction_operator_grammar.h"

namespace UnitTest::Grammar {

void RegisterBuiltInGrammar() {
  Platform::Types::AssemblyBuilder assembly(kParserAssemblyName);
  RegisterPluginClass<BinaryOperatorGrammar>(assembly, "UnitTest.Grammar.BinaryOperatorGrammar");
  RegisterPluginClass<BinaryAndUnaryOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.BinaryAndUnaryOperatorGrammar");

  // Addition and subtraction take the sign-aware base, since "+" and "-" can also begin a number,
  // as in "5--3", which splits into "5" and "-3".
  RegisterPluginClass<AdditionOperatorGrammar, BinaryAndUnaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.AdditionOperatorGrammar");
  // No operator base is named, as this construct has a single operand.
  RegisterPluginClass<BooleanNegationGrammar>(assembly, "UnitTest.Grammar.BooleanNegationGrammar");
  RegisterPluginClass<SubtractionOperatorGrammar, BinaryAndUnaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.SubtractionOperatorGrammar");
  RegisterPluginClass<MultiplyOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.MultiplyOperatorGrammar");
  // The name also appears in failure messages, as in "via UnitTest.Grammar.DivisionOperatorGrammar
  // failed", so a rename changes what users read.
  RegisterPluginClass<DivisionOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.DivisionOperatorGrammar");
  RegisterPluginClass<ModulusOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.ModulusOperatorGrammar");
  RegisterPluginClass<BitwiseOrOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.BitwiseOrOperatorGrammar");
  RegisterPluginClass<BitwiseAndOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.BitwiseAndOperatorGrammar");
  RegisterPluginClass<ExclusiveOrOperatorGrammar, BinaryOperatorGrammar>(
      assembly, "UnitTest.Grammar.ExclusiveOrOperatorGrammar");
}

}  // namespace UnitTest::Grammar
