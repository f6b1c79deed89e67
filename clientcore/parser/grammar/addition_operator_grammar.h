// AdditionOperatorGrammar: "a + b" through the requested type's op_Addition.
// Precedence 0, the loosest binding of the built-in operators: tried first, so
// applied outermost.
// A plus that is the sign of a number is not split at.
//
// Thread-safety: as BinaryAndUnaryOperatorGrammar.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_and_unary_operator_grammar.h"

namespace UnitTest::Grammar {

class AdditionOperatorGrammar : public BinaryAndUnaryOperatorGrammar {
 public:
  std::int32_t Precedence() const override { return 0; }
  char OperatorToken() const override { return '+'; }
  std::string_view OperatorMethodName() const override { return "op_Addition"; }
};

}  // namespace UnitTest::Grammar
