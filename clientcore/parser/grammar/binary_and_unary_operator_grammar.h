// BinaryAndUnaryOperatorGrammar: the base of the addition and subtraction
// constructs, whose token may also be the sign of the number after it.
//
// The text is split only at a token occurrence that follows an operand:
// looking back from the token past blanks and NUL characters, the first other
// character must not be one of + - * / & | ^ = ! , (the percent sign is not
// among them), and the start of the text must not come first.
//
//   "-5-3"     splits at index 2:  (-5) - 3
//   "5 - -3"   splits at index 2:  5 - (-3), operands keep their blanks
//   "1,-2,3"   has no split point, so the vector parser gets the text
//   "5%-3"     splits at index 2:  "5%" and "3"
//
// Everything else (syntax test, lookup, tables, evaluation) is
// BinaryOperatorGrammar's.
//
// Thread-safety: the two character sets are immutable after construction; the
// rest is as BinaryOperatorGrammar.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "clientcore/parser/grammar/binary_operator_grammar.h"

namespace UnitTest::Grammar {

class BinaryAndUnaryOperatorGrammar : public BinaryOperatorGrammar {
 public:
  // The last scoped split point of the token that is a binary operator, or -1.
  std::int32_t GetOperatorPosition(std::string_view value) const override;

 protected:
  BinaryAndUnaryOperatorGrammar();

 private:
  using CharSet = std::array<bool, 256>;

  // Whether the token at `position` follows an operand rather than being a sign.
  bool IsValidBinaryOperator(std::string_view value, std::int32_t position) const;

  CharSet _operatorChars{};  // after one of these the token is a sign
  CharSet _ignoreChars{};    // skipped while looking back from the token
};

}  // namespace UnitTest::Grammar
