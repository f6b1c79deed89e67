// DivisionOperatorGrammar: "a / b" through the requested type's op_Division.
// Precedence 3, applied inside + - * and outside % | & ^.
//
// Thread-safety: as BinaryOperatorGrammar.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_operator_grammar.h"

namespace UnitTest::Grammar {

class DivisionOperatorGrammar : public BinaryOperatorGrammar {
 public:
  std::int32_t Precedence() const override { return 3; }
  char OperatorToken() const override { return '/'; }
  std::string_view OperatorMethodName() const override { return "op_Division"; }
};

}  // namespace UnitTest::Grammar
