// ExclusiveOrOperatorGrammar: "a ^ b" through the requested type's op_ExclusiveOr.
// Precedence 7, the tightest binding: applied inside + - * / % | &.
//
// Thread-safety: as BinaryOperatorGrammar.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_operator_grammar.h"

namespace UnitTest::Grammar {

class ExclusiveOrOperatorGrammar : public BinaryOperatorGrammar {
 public:
  std::int32_t Precedence() const override { return 7; }
  char OperatorToken() const override { return '^'; }
  std::string_view OperatorMethodName() const override { return "op_ExclusiveOr"; }
};

}  // namespace UnitTest::Grammar
