/*
 * Checks how text becomes tuples, both value tuples described by std::tuple and reference tuples
 * whose descriptor is built at run time. Where the values suffice, a test names the target as a
 * template argument of Read or FailureOf. Where the resulting type matters, it passes a descriptor
 * to parser_.Parse and inspects the boxed result. The last test bypasses the core and asks a
 * TupleParser directly which generic definitions it accepts.
 */
#include "clientcore/parser/parsers/tuple_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/tuples.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;

class TupleParserTest : public testing::ParserTest {};

TEST_F(TupleParserTest, ReadsValueTuplesWithOrWithoutParentheses) {
  using Pair = std::tuple<int, std::string>;
  EXPECT_EQ(Read<Pair>("1, a"), Pair(1, "a"));
  EXPECT_EQ(Read<Pair>("(1, a)"), Pair(1, "a"));
  // Doubled outer parentheses are both dropped, and the comma inside the quotes does not split, so
  // this gives two pieces, not three. The quotes themselves do not reach the string.
  EXPECT_EQ(Read<Pair>("((1, \"a, b\"))"), Pair(1, "a, b"));
  EXPECT_EQ(Read<std::tuple<int>>("5"), std::tuple<int>(5));
  using Nested = std::tuple<std::tuple<int, int>, int>;
  EXPECT_EQ(Read<Nested>("(1,2),3"), Nested({1, 2}, 3));  // the inner pair keeps its parentheses
  using Mixed = std::tuple<Engine::Vec2, std::vector<int>, bool>;
  // Round and square brackets both shield their commas, which leaves three pieces: "(1,2)",
  // "[3,4]" and "yes".
  EXPECT_EQ(Read<Mixed>("(1,2), [3,4], yes"), Mixed({1, 2}, {3, 4}, true));
}

TEST_F(TupleParserTest, NineElementsNestTheLastTwoInTheEighth) {
  using Nine = std::tuple<int, int, int, int, int, int, int, int, int>;
  EXPECT_EQ(Read<Nine>("1,2,3,4,5,6,7,8,9"), Nine(1, 2, 3, 4, 5, 6, 7, 8, 9));
  const BoxedValue value = parser_.Parse("(1, 2, 3, 4, 5, 6, 7, 8, 9)", TypeOf<Nine>());
  const auto items = Platform::Types::TupleItems(value);
  // Nine elements are stored as seven plain items plus an eighth that holds the remaining two, so
  // the item count is 8, not 9.
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[7].Type(), (TypeOf<std::tuple<int, int>>()));
  using Eight = std::tuple<int, int, int, int, int, int, int, int>;
  // Eight elements are seven plus a rest of one, so the last piece "8" is read as a one-element
  // tuple.
  EXPECT_EQ(Read<Eight>("1,2,3,4,5,6,7,8"), Eight(1, 2, 3, 4, 5, 6, 7, 8));
  // One item short: the nested rest receives one piece for its two elements.
  EXPECT_EQ(FailureOf<Nine>("1,2,3,4,5,6,7,8").message,
            "Desired tuple type System.ValueTuple`2[System.Int32,System.Int32] has 2 elements but "
            "input contained 1.");
  using Fifteen =
      std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int, int, int>;
  // The nesting repeats: 15 elements are 7 plus a rest of 8, and that rest is again 7 plus a rest
  // of 1.
  EXPECT_EQ(Read<Fifteen>("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"),
            Fifteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

TEST_F(TupleParserTest, ReadsReferenceTuples) {
  const TypeRef pair =
      Platform::Types::MakeReferenceTupleType({{TypeOf<int>(), TypeOf<std::string>()}});
  const BoxedValue value = parser_.Parse("(1, a)", pair);
  EXPECT_EQ(value.Type(), pair);
  // The boxed type is the reference tuple, yet it unboxes to the same std::tuple that a value
  // tuple would.
  EXPECT_EQ((Unbox<std::tuple<int, std::string>>(value)), (std::tuple<int, std::string>(1, "a")));
  EXPECT_FALSE(parser_.Parse("null", pair).HasValue());  // a class type: the core answers null
}

TEST_F(TupleParserTest, WrongElementCountNamesTheTypeAndBothCounts) {
  struct Case {
    TypeRef type;
    std::string text;
    std::string message;
  };
  // The empty text counts as zero pieces rather than one empty piece, so even a one-element tuple
  // refuses it with "contained 0".
  const Case cases[] = {
      {TypeOf<std::tuple<int, int>>(), "1",
       "Desired tuple type System.ValueTuple`2[System.Int32,System.Int32] has 2 elements but "
       "input contained 1."},
      {TypeOf<std::tuple<int, int>>(), "1,2,3",
       "Desired tuple type System.ValueTuple`2[System.Int32,System.Int32] has 2 elements but "
       "input contained 3."},
      {TypeOf<std::tuple<int>>(), "",
       "Desired tuple type System.ValueTuple`1[System.Int32] has 1 elements but input "
       "contained 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectInputFailure(c.text, c.type, c.message);
  }
  // The count is right here, so the failure comes from reading the element, and its message
  // arrives in place of a tuple message.
  EXPECT_EQ((FailureOf<std::tuple<int, int>>("1,x").message),
            "Cannot parse 'x' to the type 'int'.");
}

TEST_F(TupleParserTest, AcceptsValueAndReferenceTuplesOfOneToEight) {
  TupleParser parser;
  EXPECT_EQ(parser.GenericTypes().size(), 16u);
  for (int arity = 1; arity <= 8; ++arity) {
    // The builtin arrays start at arity 1, so the definition with n elements sits at index n - 1.
    // Eight value and eight reference definitions make up the 16 above.
    EXPECT_TRUE(parser.CanParse(Builtins().valueTuples[arity - 1]));
    EXPECT_TRUE(parser.CanParse(Builtins().tuples[arity - 1]));
  }
  EXPECT_EQ(TupleParser::MaxFlatTupleSize, 8);
  EXPECT_EQ(parser.Priority(), -2000);
}

}  // namespace
}  // namespace UnitTest::Parsers
