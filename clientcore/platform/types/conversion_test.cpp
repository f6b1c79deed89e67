/*
 * Tests both conversion paths on the same kinds of value, so that their differences show:
 * ChangeType rounds and checks ranges, while a prepared conversion truncates and wraps. Successful
 * ChangeType cases run from a table and are compared by result type and text form. Failures are
 * told apart by exception type, and two of them by their exact message.
 */
#include "clientcore/platform/types/conversion.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

TEST(ChangeTypeTest, ConvertsBetweenConvertibleKinds) {
  struct Case {
    BoxedValue in;
    TypeRef to;
    std::string_view out;  // the converted value's text form
  } cases[] = {
      {Box(std::string("12")), TypeOf<int>(), "12"},
      {Box(std::string(" -3 ")), TypeOf<long>(), "-3"},
      {Box(std::string("1,000.5")), TypeOf<double>(), "1000.5"},
      {Box(std::string("true")), TypeOf<bool>(), "True"},
      {Box(std::string("x")), TypeOf<char16_t>(), "x"},
      {Box(std::string("1.50")), TypeOf<Decimal>(), "1.50"},
      {Box(2.5), TypeOf<int>(), "2"},
      {Box(3.5), TypeOf<int>(), "4"},
      {Box(-2.5f), TypeOf<short>(), "-2"},
      {Box(Decimal::Parse("2.5")), TypeOf<int>(), "2"},
      {Box(7), TypeOf<double>(), "7"},
      {Box(7), TypeOf<Decimal>(), "7"},
      {Box(0.1), TypeOf<Decimal>(), "0.1"},
      {Box(true), TypeOf<int>(), "1"},
      {Box(0), TypeOf<bool>(), "False"},
      {Box(char16_t(u'A')), TypeOf<int>(), "65"},
      {Box(65), TypeOf<char16_t>(), "A"},
      {Box(1.5), TypeOf<std::string>(), "1.5"},
      {Box(false), TypeOf<std::string>(), "False"},
      {Box(5), Builtins().object, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.ToString() + " -> " + c.to.ToString());
    BoxedValue out = ChangeType(c.in, c.to);
    // A conversion to object returns the value unchanged, so its box still reports the source
    // type.
    EXPECT_EQ(out.Type(), c.to == Builtins().object ? c.in.Type() : c.to);
    EXPECT_EQ(out.ToString(), c.out);
  }
}

// A text read as float rounds once, to float: through double it would round
// twice. The text lies just below the midpoint between 1 + 2^-23 and 1 + 2^-22;
// the double nearest to it is that midpoint, which then rounds to even, up.
TEST(ChangeTypeTest, TextToFloatRoundsOnceNotThroughDouble) {
  const BoxedValue text = Box(std::string("1.00000017881393432617187499"));
  // Going through double would give about 1.00000023841858, the next float up.
  EXPECT_EQ(Unbox<float>(ChangeType(text, TypeOf<float>())), 1.00000011920928955078125f);
  // Confirms that the nearest double is exactly the midpoint, without which the float check above
  // would prove nothing.
  EXPECT_EQ(Unbox<double>(ChangeType(text, TypeOf<double>())), 1.000000178813934326171875);
}

TEST(ChangeTypeTest, FailuresKeepTheirKinds) {
  EXPECT_THROW(ChangeType(Box(true), TypeOf<char16_t>()), InvalidCastException);
  EXPECT_THROW(ChangeType(Box(char16_t(u'a')), TypeOf<double>()), InvalidCastException);
  // Here the source is not a convertible kind; in the next check it is the target that has no
  // conversion.
  EXPECT_THROW(ChangeType(Box(std::vector<int>{}), TypeOf<int>()), InvalidCastException);
  EXPECT_THROW(ChangeType(Box(1), TypeOf<std::vector<int>>()), InvalidCastException);
  EXPECT_THROW(ChangeType(BoxedValue(), TypeOf<int>()), InvalidCastException);
  EXPECT_THROW(ChangeType(Box(std::string("x")), TypeOf<int>()), FormatException);
  EXPECT_THROW(ChangeType(Box(300), TypeOf<std::uint8_t>()), OverflowException);
  // An unsigned target allows no negative magnitude above 0, so -1 throws instead of wrapping to
  // 4294967295.
  EXPECT_THROW(ChangeType(Box(-1), TypeOf<std::uint32_t>()), OverflowException);
  // The value is beyond 2^64, so it must be caught before any cast to an integer.
  EXPECT_THROW(ChangeType(Box(1e300), TypeOf<long>()), OverflowException);
  EXPECT_THROW(ChangeType(Box(1e300), TypeOf<Decimal>()), OverflowException);
  EXPECT_TRUE(ChangeType(BoxedValue(), TypeOf<std::string>()).IsNull());
  try {
    ChangeType(Box(true), TypeOf<char16_t>());
  } catch (const InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "Invalid cast from 'System.Boolean' to 'System.Char'.");
  }
}

TEST(PrepareConversionTest, OperatorsNumericCastsAndReferences) {
  EXPECT_EQ(Unbox<Decimal>(PrepareConversion(TypeOf<int>(), TypeOf<Decimal>())(Box(3))),
            Decimal(3));
  // The conversion operator drops the fraction, giving -3, where ChangeType would round -3.9 to
  // -4.
  EXPECT_EQ(
      Unbox<int>(PrepareConversion(TypeOf<Decimal>(), TypeOf<int>())(Box(Decimal::Parse("-3.9")))),
      -3);
  // 300.7 is cut to 300, and 300 - 256 = 44 remains in one byte.
  EXPECT_EQ(
      Unbox<std::uint8_t>(PrepareConversion(TypeOf<double>(), TypeOf<std::uint8_t>())(Box(300.7))),
      44);
  EXPECT_EQ(Unbox<int>(PrepareConversion(TypeOf<double>(), TypeOf<int>())(Box(-3.9))), -3);
  // 200 does not fit in int8 and wraps to 200 - 256 = -56.
  EXPECT_EQ(Unbox<std::int8_t>(PrepareConversion(TypeOf<int>(), TypeOf<std::int8_t>())(Box(200))),
            -56);
  EXPECT_EQ(Unbox<float>(PrepareConversion(TypeOf<char16_t>(), TypeOf<float>())(Box(char16_t(65)))),
            65.0f);
  BoxedValue text = Box(std::string("s"));
  // A reference conversion must hand back the same object, not an equal copy.
  EXPECT_TRUE(
      ReferenceEquals(PrepareConversion(TypeOf<std::string>(), Builtins().object)(text), text));
  // The operator's own exception must arrive, not the TargetInvocationException that Invoke wraps
  // around it.
  EXPECT_THROW(PrepareConversion(TypeOf<Decimal>(), TypeOf<int>())(Box(Decimal::MaxValue())),
               OverflowException);
  // No value is passed: an unsupported pair must already fail while the conversion is prepared.
  EXPECT_THROW(PrepareConversion(TypeOf<bool>(), TypeOf<int>()), InvalidOperationException);
  try {
    PrepareConversion(TypeOf<std::string>(), TypeOf<int>());
    // Reached only if nothing was thrown; it fails the test and leaves it.
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(
        e.what(),
        "No coercion operator is defined between types 'System.String' and 'System.Int32'.");
  }
}

}  // namespace
}  // namespace Platform::Types
