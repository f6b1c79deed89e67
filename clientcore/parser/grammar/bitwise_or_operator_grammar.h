// BitwiseOrOperatorGrammar: "a | b" through the requested type's op_BitwiseOr.
// Precedence 5, applied inside + - * / % and outside & ^.
//
// Thread-safety: as BinaryOperatorGrammar.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_operator_grammar.h"

namespace UnitTest::Grammar {

class BitwiseOrOperatorGrammar : public BinaryOperatorGrammar {
 public:
  std::int32_t Precedence() const override { return 5; }
  char OperatorToken() const override { return '|'; }
  std::string_view OperatorMethodName() const override { return "op_BitwiseOr"; }
};

}  // namespace UnitTest::Grammar
