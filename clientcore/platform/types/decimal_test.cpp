/*
 * Checks exact decimal arithmetic from the outside: values are built from text, raw parts,
 * integers or floating point, put through one operation, and compared with an expected value or
 * exception. Results are largely compared as text, because the text form shows the scale while
 * numeric equality ignores it. Arithmetic and parsing run from tables whose rows are traced by
 * input, so a failure names its row. The tests share no state and can run in any order.
 */
#include "clientcore/platform/types/decimal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "clientcore/platform/errors.h"

namespace Platform::Types {
namespace {

// Parses with the invariant format. Bad text throws out of this call, so EXPECT_THROW can wrap it
// directly.
Decimal D(std::string_view text) { return Decimal::Parse(text); }

TEST(DecimalTextTest, ParseAndPrintKeepTheScale) {
  struct Case {
    // Both sides are text so that trailing zeros count. With 29 decimal places the last one is
    // rounded off: ...56785 is a tie and keeps the even 8, ...56775 is a tie and moves the odd 7
    // up to 8. The final row has 30 digits, of which only 29 fit in 96 bits, so one decimal place
    // is lost.
    std::string_view in, out;
  } cases[] = {
      {"0", "0"},
      {"1.50", "1.50"},
      {"-0.0001", "-0.0001"},
      {"0.0", "0.0"},
      {"-0", "0"},
      {" 1,000.5 ", "1000.5"},
      {"79228162514264337593543950335", "79228162514264337593543950335"},
      {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
      {"0.12345678901234567890123456785", "0.1234567890123456789012345678"},  // tie to even
      {"0.12345678901234567890123456775", "0.1234567890123456789012345678"},
      {"1.00000000000000000000000000051", "1.0000000000000000000000000005"},
      {"0.00000000000000000000000000001", "0.0000000000000000000000000000"},
      {"123456789012345678901234567.891", "123456789012345678901234567.89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(D(c.in).ToString(), c.out);
  }
}

TEST(DecimalTextTest, BadTextAndOverflow) {
  EXPECT_THROW(D("1e5"), FormatException);
  EXPECT_THROW(D("abc"), FormatException);
  // This is 2^96, one more than the largest mantissa, and at scale 0 there are no decimal places
  // to round away.
  EXPECT_THROW(D("79228162514264337593543950336"), OverflowException);
  EXPECT_THROW(D("1000000000000000000000000000000"), OverflowException);
}

TEST(DecimalPartsTest, ScaleFrom0To28) {
  EXPECT_EQ(Decimal::FromParts(15, 0, true, 1).ToString(), "-1.5");
  EXPECT_EQ(Decimal::FromParts(1, 0, false, 28).ToString(), "0.0000000000000000000000000001");
  EXPECT_EQ(Decimal::FromParts(0, 1, false, 0).ToString(),
            "18446744073709551616");  // hi is bits 64..95
  // The two values just outside the valid range of 0 to 28.
  for (int scale : {-1, 29}) {
    SCOPED_TRACE(scale);
    try {
      (void)Decimal::FromParts(1, 0, false, scale);
      // ADD_FAILURE records the failure without leaving the test, so the other scale is still
      // tried.
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "Decimal's scale value must be between 0 and 28, inclusive.");
    }
  }
}

// Sums take the larger scale (1.5 + 1.50 is 3.00) and products add the scales (-2 * 0.5 is -1.0).
// Quotients run to the digits that fit: 1/3 stops at 28 places, but 100/3 at 27, since a 30-digit
// mantissa would exceed 96 bits.
TEST(DecimalArithmeticTest, ExactResults) {
  struct Case {
    std::string_view a;
    char op;
    std::string_view b, result;
  } cases[] = {
      {"1.5", '+', "2", "3.5"},
      {"1.5", '+', "1.50", "3.00"},
      {"0.1", '+', "0.2", "0.3"},
      {"-5", '-', "3", "-8"},
      {"5", '-', "-3", "8"},
      {"1", '-', "1.00", "0.00"},
      {"1.5", '*', "1.5", "2.25"},
      {"-2", '*', "0.5", "-1.0"},
      {"1", '/', "3", "0.3333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666667"},
      {"100", '/', "3", "33.333333333333333333333333333"},
      {"10", '/', "4", "2.5"},
      {"1", '/', "8", "0.125"},
      {"1.00", '/', "1", "1.00"},
      {"1", '/', "0.01", "100"},
      {"-7.5", '%', "2", "-1.5"},
      {"7", '%', "-3", "1"},
      {"5.25", '%', "0.5", "0.25"},
      {"79228162514264337593543950335", '-', "1", "79228162514264337593543950334"},
      {"0.5", '+', "79228162514264337593543950334",
       "79228162514264337593543950334"},  // half to even
      {"0.0000000000000000000000000001", '*', "0.1", "0.0000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + std::string(c.b));
    Decimal a = D(c.a), b = D(c.b);
    // The last branch takes whatever is left, so a row with a new operator character needs its own
    // branch here or it is computed as a remainder.
    Decimal r = c.op == '+'   ? a + b
                : c.op == '-' ? a - b
                : c.op == '*' ? a * b
                : c.op == '/' ? a / b
                              : a % b;
    EXPECT_EQ(r.ToString(), c.result);
  }
}

TEST(DecimalArithmeticTest, OverflowAndDivisionByZero) {
  const Decimal max = Decimal::MaxValue();
  EXPECT_THROW(max + Decimal(1), OverflowException);
  EXPECT_THROW(Decimal::MinValue() - Decimal(1), OverflowException);
  EXPECT_THROW(max * Decimal(2), OverflowException);
  // Dividing by 0.5 doubles the value, so a quotient can overflow as a product does.
  EXPECT_THROW(max / D("0.5"), OverflowException);
  EXPECT_THROW(Decimal(1) / Decimal(0), DivideByZeroException);
  // A zero divisor is recognised whatever its scale.
  EXPECT_THROW(Decimal(1) % D("0.00"), DivideByZeroException);
  try {
    max + max;
    FAIL();
  } catch (const OverflowException& e) {
    EXPECT_STREQ(e.what(), "Value was either too large or too small for a Decimal.");
  }
}

// The pairs have different scales, so comparing bare mantissas would give wrong answers: 1.49 and
// 1.5 hold 149 and 15, yet 1.49 is smaller. Equal values must also hash alike, including zeros of
// different sign or scale.
TEST(DecimalCompareTest, NumericEqualityAndOrder) {
  EXPECT_EQ(D("1.0"), D("1.00"));
  EXPECT_EQ(D("1.0").Hash(), D("1.00").Hash());
  EXPECT_EQ(D("0"), -D("0.0"));
  EXPECT_EQ(D("0").Hash(), D("-0.000").Hash());
  EXPECT_LT(D("-2"), D("1.5"));
  EXPECT_LT(D("1.49"), D("1.5"));
  EXPECT_GT(D("-1.49"), D("-1.5"));
  EXPECT_NE(D("1.01"), D("1.1"));
}

TEST(DecimalConversionTest, IntegersAndFloatingPoint) {
  EXPECT_EQ(Decimal(-42).ToString(), "-42");
  EXPECT_EQ(Decimal(18446744073709551615ull).ToString(), "18446744073709551615");
  EXPECT_EQ(Decimal(INT64_MIN).ToString(), "-9223372036854775808");
  EXPECT_EQ(D("-7.9").ToInteger<int>(), -7);
  // The range check sees only the whole part, so 255.99 still fits a byte while 256 does not.
  EXPECT_EQ(D("255.99").ToInteger<std::uint8_t>(), 255);
  // The negative limit is one larger than the positive one, which lets the minimum through.
  EXPECT_EQ(D("-9223372036854775808").ToInteger<std::int64_t>(), INT64_MIN);
  EXPECT_THROW(D("256").ToInteger<std::uint8_t>(), OverflowException);
  EXPECT_THROW(D("-1").ToInteger<std::uint32_t>(), OverflowException);
  EXPECT_THROW(D("2147483648").ToInteger<int>(), OverflowException);
  EXPECT_EQ(D("2.5").RoundToInteger().ToString(), "2");
  EXPECT_EQ(D("3.5").RoundToInteger().ToString(), "4");
  EXPECT_EQ(D("-2.51").Truncate().ToString(), "-2");
  EXPECT_EQ(Decimal::FromDouble(0.1).ToString(), "0.1");
  EXPECT_EQ(Decimal::FromDouble(100.0).ToString(), "100");
  // FromDouble keeps 15 significant digits, which also hides the binary error in 0.1.
  EXPECT_EQ(Decimal::FromDouble(1.0 / 3).ToString(), "0.333333333333333");
  EXPECT_EQ(Decimal::FromDouble(1e20).ToString(), "100000000000000000000");
  EXPECT_EQ(Decimal::FromFloat(0.1f).ToString(), "0.1");
  EXPECT_THROW(Decimal::FromDouble(1e29), OverflowException);
  EXPECT_THROW(Decimal::FromDouble(std::nan("")), OverflowException);
  EXPECT_EQ(D("1.5").ToDouble(), 1.5);
  EXPECT_EQ(D("0.1").ToDouble(), 0.1);
}

}  // namespace
}  // namespace Platform::Types
