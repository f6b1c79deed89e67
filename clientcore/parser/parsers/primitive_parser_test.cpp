/*
 * Checks the number and character forms, their limits and their two kinds of failure, mostly by
 * reading through the core as a caller would. Text of the wrong form must surface as an input
 * failure with the format message inside, while a number out of range must surface as a failure
 * wrapped with the parser's name. The last two tests build a PrimitiveParser of their own to
 * examine its accepted types and its bool reader without the core's choice of parser.
 */
#include "clientcore/parser/parsers/primitive_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/types/decimal.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::Decimal;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using testing::Wrapped;

class PrimitiveParserTest : public testing::ParserTest {};

TEST_F(PrimitiveParserTest, ReadsCultureNeutralNumbers) {
  EXPECT_EQ(Read<int>(" -42 "), -42);
  EXPECT_EQ(Read<int>("+7"), 7);
  // The integer form has no parentheses; the core removes both layers before the parser sees the
  // 5.
  EXPECT_EQ(Read<int>("((5))"), 5);
  EXPECT_EQ(Read<int>("2147483647"), 2147483647);
  // The lowest int is written as a difference because 2147483648 does not fit an int, so negating
  // that literal would not be an int expression.
  EXPECT_EQ(Read<int>("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(Read<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(Read<std::int16_t>("-32768"), -32768);
  EXPECT_EQ(Read<std::uint16_t>("65535"), 65535);
  EXPECT_EQ(Read<std::int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(Read<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Read<std::uint8_t>("255"), 255);
  EXPECT_EQ(Read<std::int8_t>("-128"), -128);
  EXPECT_EQ(Read<double>("1,000.5"), 1000.5);
  EXPECT_EQ(Read<double>("1e3"), 1000.0);
  EXPECT_EQ(Read<double>(" -2.5E-1 "), -0.25);
  EXPECT_EQ(Read<float>("0.1"), 0.1f);
  // 1234567.5 is exactly representable as a float, so the comparison tests the group separators
  // and not rounding.
  EXPECT_EQ(Read<float>("1,234,567.5"), 1234567.5f);
  EXPECT_TRUE(std::isinf(Read<double>("-Infinity")));
  EXPECT_TRUE(std::isnan(Read<float>("NaN")));
  // Compared as text because the scale matters: the trailing zero of 1,234.50 must survive, which
  // a numeric comparison would not show.
  EXPECT_EQ(Read<Decimal>("1,234.50").ToString(), "1234.50");
  EXPECT_EQ(Read<Decimal>("-0.001").ToString(), "-0.001");
  EXPECT_EQ(Read<char16_t>("a"), u'a');
  // Encoded as UTF-8 this letter takes two bytes, yet it must count as a single character.
  EXPECT_EQ(Read<char16_t>("\u00e9"), u'\u00e9');
  EXPECT_EQ(Read<char16_t>("\""), u'"');
}

TEST_F(PrimitiveParserTest, FloatTextIsRoundedOnceToTheNearestFloat) {
  // Just above the midpoint between 1 and the next float: rounding through
  // double would land on the midpoint and then round to even, giving 1.
  EXPECT_EQ(Read<float>("1.00000005960464477539062500001"), std::nextafter(1.0f, 2.0f));
  // Floats are two apart from 16777216 upwards, so 16777217 lies exactly halfway between 16777216
  // and 16777218.
  EXPECT_EQ(Read<float>("16777217"), 16777216.0f);  // a tie rounds to even
  // The decimal text lies slightly above the largest finite float but rounds to it, so it must not
  // be reported as an overflow.
  EXPECT_EQ(Read<float>("3.4028235e38"), 3.4028235e38f);
}

TEST_F(PrimitiveParserTest, TextOfTheWrongFormIsAnInputFailureWithTheFormatFailureInside) {
  struct Case {
    TypeRef type;
    std::string text;
    std::string message;
    std::string inner;
  };
  // The accepted forms differ by type: a comma group is refused for int though double takes
  // 1,000.5, and an exponent is refused for decimal though double takes 1e3. The char rows carry a
  // different inner message because their failure concerns length, not number format.
  const Case cases[] = {
      {TypeOf<int>(), "abc", "Cannot parse 'abc' to the type 'int'.",
       "The input string 'abc' was not in a correct format."},
      {TypeOf<int>(), "1.5", "Cannot parse '1.5' to the type 'int'.",
       "The input string '1.5' was not in a correct format."},
      {TypeOf<int>(), "1,000", "Cannot parse '1,000' to the type 'int'.",
       "The input string '1,000' was not in a correct format."},
      {TypeOf<int>(), "null", "Cannot parse 'null' to the type 'int'.",
       "The input string 'null' was not in a correct format."},
      {TypeOf<int>(), "", "Cannot parse '' to the type 'int'.",
       "The input string '' was not in a correct format."},
      {TypeOf<std::int64_t>(), "1 2", "Cannot parse '1 2' to the type 'long'.",
       "The input string '1 2' was not in a correct format."},
      {TypeOf<double>(), "1.2.3", "Cannot parse '1.2.3' to the type 'double'.",
       "The input string '1.2.3' was not in a correct format."},
      {TypeOf<float>(), "e5", "Cannot parse 'e5' to the type 'float'.",
       "The input string 'e5' was not in a correct format."},
      {TypeOf<Decimal>(), "1e3", "Cannot parse '1e3' to the type 'decimal'.",
       "The input string '1e3' was not in a correct format."},
      {TypeOf<char16_t>(), "ab", "Cannot parse 'ab' to the type 'char'.",
       "String must be exactly one character long."},
      {TypeOf<char16_t>(), "", "Cannot parse '' to the type 'char'.",
       "String must be exactly one character long."},
      {TypeOf<std::uint8_t>(), "x", "Cannot parse 'x' to the type 'byte'.",
       "The input string 'x' was not in a correct format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The outer message is checked by the helper; the inner one is compared here, so losing the
    // nested exception would fail the test.
    EXPECT_EQ(ExpectInputFailure(c.text, c.type, c.message).innerMessage, c.inner);
  }
}

TEST_F(PrimitiveParserTest, NumberOutsideTheRangeIsAnOverflowTheCoreWraps) {
  struct Case {
    TypeRef type;
    std::string displayName;
    std::string text;
    std::string overflow;
  };
  // Several rows sit one step past a limit: -129 is one below the lowest sbyte, 2147483648 one
  // above the highest int, and 79228162514264337593543950336 is 2^96, one above the highest
  // decimal. The text -1 is well formed for uint, so it counts as out of range and not as wrong
  // form.
  const Case cases[] = {
      {TypeOf<std::uint8_t>(), "byte", "300",
       "Value was either too large or too small for an unsigned byte."},
      {TypeOf<std::int8_t>(), "sbyte", "-129",
       "Value was either too large or too small for a signed byte."},
      {TypeOf<int>(), "int", "2147483648", "Value was either too large or too small for an Int32."},
      {TypeOf<std::uint32_t>(), "uint", "-1",
       "Value was either too large or too small for a UInt32."},
      {TypeOf<float>(), "float", "1e39", "Value was either too large or too small for a Single."},
      {TypeOf<double>(), "double", "1e309",
       "Value was either too large or too small for a Double."},
      {TypeOf<Decimal>(), "decimal", "79228162514264337593543950336",
       "Value was either too large or too small for a Decimal."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The overflow text is expected twice: as part of the wrapping message and, unaltered, as the
    // inner message.
    EXPECT_EQ(
        ExpectWrappedFailure(c.text, c.type, Wrapped(c.displayName, "PrimitiveParser", c.overflow))
            .innerMessage,
        c.overflow);
  }
}

TEST_F(PrimitiveParserTest, AcceptsExactlyTheThirteenBuiltInTypes) {
  PrimitiveParser parser;
  const TypeRef accepted[] = {
      TypeOf<int>(),           TypeOf<float>(),         TypeOf<Decimal>(),
      TypeOf<double>(),        TypeOf<bool>(),          TypeOf<std::uint8_t>(),
      TypeOf<std::int8_t>(),   TypeOf<std::uint32_t>(), TypeOf<std::int16_t>(),
      TypeOf<std::uint16_t>(), TypeOf<std::int64_t>(),  TypeOf<std::uint64_t>(),
      TypeOf<char16_t>()};
  for (TypeRef type : accepted) {
    SCOPED_TRACE(type.GetFullName());
    EXPECT_TRUE(parser.CanParse(type));
  }
  // Text and lists must be refused here so that the parsers meant for them are chosen.
  EXPECT_FALSE(parser.CanParse(TypeOf<std::string>()));
  EXPECT_FALSE(parser.CanParse(TypeOf<std::vector<int>>()));
  EXPECT_EQ(parser.Priority(), -1000);
}

TEST_F(PrimitiveParserTest, ReadsBoolWhenAskedDirectly) {
  PrimitiveParser parser;
  IUTParser& plugin = parser;
  // Parse ignores its third argument, so an empty RecursiveParser is enough. Surrounding blanks
  // and the capital T are accepted by the bool reader.
  EXPECT_TRUE(Platform::Types::Unbox<bool>(plugin.Parse(" True ", TypeOf<bool>(), {})));
  EXPECT_THROW(plugin.Parse("yes", TypeOf<bool>(), {}), ParserInputException);
}

}  // namespace
}  // namespace UnitTest::Parsers
