#include "clientcore/parser/grammar/binary_and_unary_operator_grammar.h"

#include <limits>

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
//
// The split points are some of the token's occurrences, so when no occurrence
// at all follows an operand (every minus of "1,-2,-3" is a sign) the answer is
// -1 without the scoped scan. A text too long for split positions still goes
// to the scan, which refuses it.
std::int32_t BinaryAndUnaryOperatorGrammar::GetOperatorPosition(std::string_view value) const {
  if (value.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
      !HasBinaryOccurrence(value))
    return -1;
  std::int32_t last = -1;
  for (std::int32_t position : TextProcessing::GetScopedSplitPoints(
           value, OperatorToken(), TextProcessing::DefaultLeftScopers,
           TextProcessing::DefaultRightScopers)) {
    if (IsValidBinaryOperator(value, position)) last = position;
  }
  return last;
}

bool BinaryAndUnaryOperatorGrammar::HasBinaryOccurrence(std::string_view value) const {
  const char token = OperatorToken();
  for (std::size_t at = value.find(token); at != std::string_view::npos;
       at = value.find(token, at + 1)) {
    if (IsValidBinaryOperator(value, static_cast<std::int32_t>(at))) return true;
  }
  return false;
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
