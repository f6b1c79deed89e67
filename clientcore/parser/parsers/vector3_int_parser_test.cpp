/*
 * Covers the two integer vectors together, because Vec2i is read by way of Vec3i and shares its
 * forms and messages. The tests go through the fixture's core, so outer parentheses are gone
 * before the text is split. They check accepted texts, the exact refusal messages and the use of
 * the current number format.
 */
#include "clientcore/parser/parsers/vector3_int_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/parser/parsers/vector2_int_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/numbers.h"

namespace UnitTest::Parsers {
namespace {

using Engine::Vec2i;
using Engine::Vec3i;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

class IntVectorParserTest : public testing::ParserTest {};

TEST_F(IntVectorParserTest, ReadsTwoOrThreeIntegers) {
  struct Case {
    std::string text;
    Vec3i expected;
  };
  // The last row holds both ends of the 32-bit range. The lowest value is written as -2147483647 -
  // 1 because the literal 2147483648 does not fit a 32-bit int.
  const Case cases[] = {
      {"1, 2", {1, 2, 0}},
      {"-4,5,6", {-4, 5, 6}},
      {" 7 , +8 ", {7, 8, 0}},
      {"(1,2,3)", {1, 2, 3}},
      {"2147483647,-2147483648", {2147483647, -2147483647 - 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<Vec3i>(c.text), c.expected);
  }
  EXPECT_EQ(Read<Vec2i>("1,2"), (Vec2i{1, 2}));
  EXPECT_EQ(Read<Vec2i>("1,2,3"), (Vec2i{1, 2}));  // the third component is dropped
}

TEST_F(IntVectorParserTest, RefusesOtherCountsAndNonIntegralPieces) {
  struct Case {
    TypeRef type;
    std::string text;
    std::string message;
  };
  // Starts with the closing quote, so a row supplies just the opening part and the quoted text.
  const std::string format = "' as an int vector, the format must be either x,y or x,y,z";
  // The count is checked before the pieces are read. "1,,2" has three pieces and passes that
  // check, then fails on its empty middle piece. "2147483648" is one above the largest 32-bit
  // integer.
  const Case cases[] = {
      {TypeOf<Vec3i>(), "1", "Cannot parse '1" + format},
      {TypeOf<Vec3i>(), "1,2,3,4", "Cannot parse '1,2,3,4" + format},
      {TypeOf<Vec3i>(), "", "Cannot parse '" + format},
      {TypeOf<Vec2i>(), "5", "Cannot parse '5" + format},
      {TypeOf<Vec3i>(), "1.5,2", "Cannot parse '1.5' as it must be integral."},
      {TypeOf<Vec3i>(), "(1),2", "Cannot parse '(1)' as it must be integral."},  // not recursive
      {TypeOf<Vec3i>(), "1,,2", "Cannot parse '' as it must be integral."},
      {TypeOf<Vec3i>(), "2147483648,0", "Cannot parse '2147483648' as it must be integral."},
      {TypeOf<Vec2i>(), "1,x", "Cannot parse 'x' as it must be integral."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The number exception behind a bad piece is replaced, not attached, so inner stays null.
    EXPECT_EQ(ExpectInputFailure(c.text, c.type, c.message).inner, nullptr);
  }
}

TEST_F(IntVectorParserTest, PiecesUseTheDevicesNumberFormat) {
  Platform::Numbers::NumberFormat format;
  format.negativeSign = "~";
  // Stays in force until the end of the test, so both reads below see "~" as the negative sign and
  // the ordinary "-" is refused.
  const Platform::Numbers::ScopedNumberFormat scoped(format);
  EXPECT_EQ(Read<Vec3i>("~3,4"), (Vec3i{-3, 4, 0}));
  EXPECT_EQ(FailureOf<Vec3i>("-3,4").message, "Cannot parse '-3' as it must be integral.");
}

}  // namespace
}  // namespace UnitTest::Parsers
