#include "clientcore/parser/grammar/binary_and_unary_operator_grammar.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/grammar/addition_operator_grammar.h"
#include "clientcore/parser/grammar/subtraction_operator_grammar.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Grammar {
namespace {

using namespace std::string_view_literals;

TEST(BinaryAndUnaryOperatorGrammarTest, SplitsOnlyAtATokenThatFollowsAnOperand) {
  struct Case {
    std::string_view text;
    std::int32_t position;
  } cases[] = {
      {"5-3", 1},         {"-5-3", 2},  // the first minus is at the start: a sign
      {"5--3", 1},                      // the second follows a minus: a sign
      {"5 - -3", 2},                    // blanks are looked past
      {"-5", -1},         {" -5", -1},  // only blanks before: a sign
      {"\0\0-5"sv, -1},                 // only NUL characters before: a sign
      {"a \0 -b"sv, 4},                 // blank, NUL and blank are looked past
      {"1,-2,3", -1},                   // after a comma
      {"(1,2,3)*-2", -1},               // after an asterisk
      {"5%-3", 2},                      // the percent sign is no operator character
      {"1e-5,0,0", 2},                  // after a letter
      {"a+-b", -1},                     // after each operator character ...
      {"a/-b", -1},       {"a&-b", -1},      {"a|-b", -1}, {"a^-b", -1},
      {"a=-b", -1},       {"a!-b", -1},      {"a.-b", 2},  // ... and only those
      {"(a)-b", 3},       {"a\t-b", 2},                    // a tab is no ignored character
      {"(a-b)-c", 5},                                      // scopes still hide tokens
      {"(a-b)", -1},      {"a-b-c", 3},                    // the last binary occurrence
      {"a-b--c", 3},      {"a - b - -c", 6}, {"", -1},
  };
  SubtractionOperatorGrammar subtraction;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(subtraction.GetOperatorPosition(c.text), c.position);
  }
}

TEST(BinaryAndUnaryOperatorGrammarTest, AdditionReadsPlusSignsTheSameWay) {
  AdditionOperatorGrammar addition;
  EXPECT_EQ(addition.GetOperatorPosition("+5+3"), 2);
  EXPECT_EQ(addition.GetOperatorPosition("5++3"), 1);
  EXPECT_EQ(addition.GetOperatorPosition("1,+2"), -1);
  EXPECT_EQ(addition.GetOperatorPosition("1-+2"), -1);
}

TEST(BinaryAndUnaryOperatorGrammarTest, TextWhoseTokensAreAllSignsDoesNotMatch) {
  SubtractionOperatorGrammar subtraction;
  const auto decimal = Platform::Types::TypeOf<Platform::Types::Decimal>();
  EXPECT_FALSE(subtraction.Match("-5", decimal));
  EXPECT_FALSE(subtraction.Match("1,-2", decimal));
  EXPECT_FALSE(subtraction.Match(" -5", decimal));
  EXPECT_TRUE(subtraction.Match("-5-3", decimal));
  EXPECT_TRUE(subtraction.Match("5 - -3", decimal));
}

}  // namespace
}  // namespace UnitTest::Grammar
