#include "clientcore/parser/grammar/binary_and_unary_operator_grammar.h"

#include "clientcore/parser/core/text_processing.h"

namespace UnitTest::Grammar {

namespace {

std::size_t Index(char c) { return static_cast<unsigned char>(c); }

}  // namespace

BinaryAndUnaryOperatorGrammar::BinaryAndUnaryOperatorGrammar() {
  for (char c : {'+', '-', '*', '/', '&', '|', '^', '=', '!', ','}) _operatorChars[Index(c)] = true;
  for (char c : {' ', '\0'}) _ignoreChars[Index(c)] = true;
}

// Walking the split points from the last to the first and taking the first
// binary one gives the last binary one; whether a point is binary depends
// only on the text before it, so one forward pass that remembers the latest
// binary point answers the same without storing the points.
std::int32_t BinaryAndUnaryOperatorGrammar::GetOperatorPosition(std::string_view value) const {
  std::int32_t last = -1;
  for (std::int32_t position : TextProcessing::GetScopedSplitPoints(
           value, OperatorToken(), TextProcessing::DefaultLeftScopers,
           TextProcessing::DefaultRightScopers)) {
    if (IsValidBinaryOperator(value, position)) last = position;
  }
  return last;
}

bool BinaryAndUnaryOperatorGrammar::IsValidBinaryOperator(std::string_view value,
                                                          std::int32_t position) const {
  for (std::int32_t i = position - 1; i >= 0; --i) {
    const std::size_t c = Index(value[static_cast<std::size_t>(i)]);
    if (_ignoreChars[c]) continue;
    return !_operatorChars[c];
  }
  return false;  // only blanks, NUL or nothing before the token: a sign
}

}  // namespace UnitTest::Grammar
