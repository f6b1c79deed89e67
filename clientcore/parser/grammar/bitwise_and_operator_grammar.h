// BitwiseAndOperatorGrammar: "a & b" through the requested type's op_BitwiseAnd.
// Precedence 6, applied inside + - * / % | and outside ^.
//
// Thread-safety: as BinaryOperatorGrammar.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_operator_grammar.h"

namespace UnitTest::Grammar {

class BitwiseAndOperatorGrammar : public BinaryOperatorGrammar {
 public:
  std::int32_t Precedence() const override { return 6; }
  char OperatorToken() const override { return '&'; }
  std::string_view OperatorMethodName() const override { return "op_BitwiseAnd"; }
};

}  // namespace UnitTest::Grammar
