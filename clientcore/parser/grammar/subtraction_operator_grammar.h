// SubtractionOperatorGrammar: "a - b" through the requested type's op_Subtraction.
// Precedence 1, applied inside + and outside * / % | & ^.
// A minus that is the sign of a number is not split at.
//
// Thread-safety: as BinaryAndUnaryOperatorGrammar.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_and_unary_operator_grammar.h"

namespace UnitTest::Grammar {

class SubtractionOperatorGrammar : public BinaryAndUnaryOperatorGrammar {
 public:
  std::int32_t Precedence() const override { return 1; }
  char OperatorToken() const override { return '-'; }
  std::string_view OperatorMethodName() const override { return "op_Subtraction"; }
};

}  // namespace UnitTest::Grammar
