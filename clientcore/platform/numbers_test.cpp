/*
 * Pins down which texts each type accepts, the values they give and the exact exception messages.
 * Tables of text, expected status and value run through CheckCases and TryParse, while exceptions,
 * decimal scanning and the current format are checked in their own loops or directly. The current
 * format is shared by the whole process, so the test that changes it uses ScopedNumberFormat,
 * which puts the earlier one back.
 */
#include "clientcore/platform/numbers.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"

namespace Platform::Numbers {
namespace {

constexpr ParseStatus kOk = ParseStatus::Ok;
constexpr ParseStatus kBad = ParseStatus::BadFormat;
constexpr ParseStatus kOverflow = ParseStatus::Overflow;

// Cases that expect a failure leave out the value, which then stays T{}.
template <class T>
struct Case {
  std::string text;
  ParseStatus status;
  T value{};  // checked when status is Ok
};

// T has to be named at the call, because the nested braces of a table give the compiler nothing to
// deduce it from.
template <class T>
void CheckCases(std::initializer_list<Case<T>> cases,
                const NumberFormat& format = NumberFormat::Invariant()) {
  for (const auto& c : cases) {
    // Adds the text and type to any failure below, since all rows share the same source lines.
    SCOPED_TRACE("'" + c.text + "' as " + std::string(RuntimeTypeName<T>()));
    const ParseResult<T> result = TryParse<T>(c.text, format);
    const ParseStatus status = result.status;
    const T value = result.value;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(bool(result), c.status == kOk);
    if (status != kOk) {
      EXPECT_EQ(value, T{}) << "a failed read answers T{}";
    }
    // Compares values only if success was both expected and reported; a status mismatch has
    // already been recorded above.
    if (status == kOk && c.status == kOk) {
      if constexpr (std::is_floating_point_v<T>) {
        // NaN is unequal even to itself, so it needs isnan instead of EXPECT_EQ.
        if (std::isnan(c.value)) {
          EXPECT_TRUE(std::isnan(value));
        } else {
          EXPECT_EQ(value, c.value);
          // -0.0 == 0.0 holds, so only the sign bit shows whether "-0" and "-1e-400" kept their
          // sign.
          EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        }
      } else {
        EXPECT_EQ(value, c.value);
      }
    }
  }
}

// Integers take neither separators, exponents nor hex prefixes, and a sign must touch its digits:
// "- 1" fails while " -42 " passes.
TEST(NumbersInteger, Int32Forms) {
  CheckCases<std::int32_t>({
      {"0", kOk, 0},
      {"42", kOk, 42},
      {" -42 ", kOk, -42},
      {"\t+7\r\n", kOk, 7},
      {"0042", kOk, 42},
      {"2147483647", kOk, 2147483647},
      {"-2147483648", kOk, std::numeric_limits<std::int32_t>::min()},
      {"2147483648", kOverflow},
      {"-2147483649", kOverflow},
      {"99999999999999999999999999", kOverflow},
      {"99999999999999999999x", kBad},  // a bad form wins over overflow
      {"", kBad},
      {"  ", kBad},
      {"+", kBad},
      {"-", kBad},
      {"+-1", kBad},
      {"- 1", kBad},
      {"1 2", kBad},
      {"1.5", kBad},
      {"1,000", kBad},
      {"1e3", kBad},
      {"0x10", kBad},
      {"12a", kBad},
      {"\xD9\xA3", kBad},  // ARABIC-INDIC DIGIT THREE
      {"\xC2\xA0"
       "1",
       kBad},  // no-break space is not number white space
  });
}

TEST(NumbersInteger, RangesOfEveryIntegerType) {
  // Each range is probed at its edge and one step beyond. For unsigned types a negative number is
  // an overflow, not a bad form.
  CheckCases<std::uint8_t>(
      {{"255", kOk, 255}, {"256", kOverflow}, {"-1", kOverflow}, {"-0", kOk, 0}});
  CheckCases<std::int8_t>(
      {{"-128", kOk, -128}, {"127", kOk, 127}, {"128", kOverflow}, {"-129", kOverflow}});
  CheckCases<std::int16_t>({{"-32768", kOk, -32768}, {"32768", kOverflow}});
  CheckCases<std::uint16_t>({{"65535", kOk, 65535}, {"65536", kOverflow}, {"-5", kOverflow}});
  CheckCases<std::uint32_t>({{"4294967295", kOk, 4294967295u}, {"4294967296", kOverflow}});
  // The minimum has a magnitude of 2^63, one more than the maximum, so it checks the extra step
  // allowed to negative numbers.
  CheckCases<std::int64_t>({
      {"9223372036854775807", kOk, std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", kOk, std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", kOverflow},
      {"-9223372036854775809", kOverflow},
  });
  // The second text is 2^64, which no longer fits the accumulator itself and so tests the check
  // made before each multiplication.
  CheckCases<std::uint64_t>({
      {"18446744073709551615", kOk, std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", kOverflow},
      {"-0", kOk, 0},
  });
}

TEST(NumbersFloating, DoubleForms) {
  const double inf = std::numeric_limits<double>::infinity();
  // Group separators need no regular spacing, so "1,,2" is 12, but they need a digit before them
  // and may not stand in the fraction: ",1" and "1.0,0" fail. Huge exponents saturate instead of
  // wrapping, and a zero mantissa ignores them.
  CheckCases<double>({
      {"1,000.5", kOk, 1000.5},
      {"1.5e3", kOk, 1500},
      {"  3.25E-2 ", kOk, 0.0325},
      {"-.5", kOk, -0.5},
      {"5.", kOk, 5},
      {"+1e+2", kOk, 100},
      {"1,,2", kOk, 12},
      {"1,", kOk, 1},
      {"0.1", kOk, 0.1},
      {"-0", kOk, -0.0},
      {"0.30000000000000004", kOk, 0.30000000000000004},
      {"NaN", kOk, std::numeric_limits<double>::quiet_NaN()},
      {"nan", kOk, std::numeric_limits<double>::quiet_NaN()},
      {" Infinity ", kOk, inf},
      {"+Infinity", kOk, inf},
      {"-infinity", kOk, -inf},
      {"1e400", kOverflow},
      {"-1e400", kOverflow},
      {"1e-400", kOk, 0.0},
      {"-1e-400", kOk, -0.0},
      {"1e99999999999999999999999", kOverflow},
      {"0e99999999999999999999999", kOk, 0.0},
      {",1", kBad},
      {".", kBad},
      {"", kBad},
      {"1e", kBad},
      {"1e+", kBad},
      {"1.2.3", kBad},
      {"1.0,0", kBad},
      {"1_0", kBad},
      {"Inf", kBad},
      {"0x1p3", kBad},
  });
}

TEST(NumbersFloating, FloatIsRoundedOnceFromTheText) {
  // 16777217 is 2^24 + 1, halfway between two floats, and rounds to the even neighbour 16777216.
  // "3.4028235e38" lies slightly above the largest float but still rounds to it, whereas "3.5e38"
  // does not.
  CheckCases<float>({
      {"0.1", kOk, 0.1f},
      {"16777217", kOk, 16777216.0f},
      {"3.4028235e38", kOk, std::numeric_limits<float>::max()},
      {"3.5e38", kOverflow},
      {"1e-50", kOk, 0.0f},
      {"-Infinity", kOk, -std::numeric_limits<float>::infinity()},
  });
}

TEST(NumbersOther, BoolAndChar) {
  CheckCases<bool>({
      {"True", kOk, true},
      {" false\t", kOk, false},
      {"TRUE", kOk, true},
      {"yes", kBad},
      {"1", kBad},
      {"", kBad},
  });
  // Length is counted in UTF-16 units, not bytes: a three-byte character passes as one unit, while
  // the four-byte one needs a surrogate pair and fails. A lone space is a value, but " a" is two
  // units.
  CheckCases<char16_t>({
      {"a", kOk, u'a'},
      {"\xC3\xA9", kOk, u'\u00E9'},
      {"\xE4\xB8\xAD", kOk, u'\u4E2D'},
      {" ", kOk, u' '},
      {"ab", kBad},
      {"", kBad},
      {" a", kBad},
      {"\xF0\x9F\x98\x80", kBad},  // two code units
      {"\xFF", kBad},
  });
}

TEST(NumbersOther, MegabyteInputsOverflowOrReadWithoutBlowingUp) {
  // 2^20 digits give a leading power of ten of 1048575, far beyond a double. In the row with the
  // long zero fraction only the "1" is stored, with an exponent of -1048577, so it reads as zero.
  const std::string digits(1 << 20, '7');
  CheckCases<double>({
      {digits, kOverflow},
      {std::string(1 << 20, '0'), kOk, 0.0},
      {"0." + std::string(1 << 20, '0') + "1", kOk, 0.0},
      {"1" + std::string(1 << 20, 'x'), kBad},
  });
  // Leading zeros keep the magnitude at 0, so a megabyte of them does not overflow.
  CheckCases<std::int64_t>({{digits, kOverflow}, {std::string(1 << 20, '0') + "12", kOk, 12}});
  DecimalText decimal;
  // The scanner has no range of its own, so the digits that overflow a double are all returned
  // here.
  EXPECT_EQ(TryScanDecimal(digits, decimal), kOk);
  EXPECT_EQ(decimal.digits.size(), digits.size());
}

TEST(NumbersMessages, FormatAndOverflowFailuresThrowDistinctExceptions) {
  // Holds each call as a std::function, so that reads of different types fit in one table.
  struct MessageCase {
    std::function<void()> parse;
    std::string message;
    bool overflow;
  };
  const MessageCase cases[] = {
      {[] { Parse<int>("abc"); }, "The input string 'abc' was not in a correct format.", false},
      {[] { Parse<double>("1..2"); }, "The input string '1..2' was not in a correct format.",
       false},
      {[] { Parse<int>("3000000000"); }, "Value was either too large or too small for an Int32.",
       true},
      {[] { Parse<std::uint32_t>("-1"); }, "Value was either too large or too small for a UInt32.",
       true},
      {[] { Parse<std::uint8_t>("300"); },
       "Value was either too large or too small for an unsigned byte.", true},
      {[] { Parse<std::int8_t>("300"); },
       "Value was either too large or too small for a signed byte.", true},
      {[] { Parse<std::int64_t>("1" + std::string(30, '0')); },
       "Value was either too large or too small for an Int64.", true},
      {[] { Parse<float>("1e39"); }, "Value was either too large or too small for a Single.", true},
      {[] { Parse<double>("1e309"); }, "Value was either too large or too small for a Double.",
       true},
      {[] { Parse<bool>("yes"); }, "String 'yes' was not recognized as a valid Boolean.", false},
      {[] { Parse<char16_t>("ab"); }, "String must be exactly one character long.", false},
      {[] { ScanDecimal("1e5"); }, "The input string '1e5' was not in a correct format.", false},
      {[] { Parse<int>(std::string(100, 'x')); },
       "The input string '" + std::string(64, 'x') + "...' was not in a correct format.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.parse();
      // Reached only when the call returned normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const OverflowException& e) {
      // The exception type is checked along with its text, so the right message on the wrong type
      // still fails.
      EXPECT_TRUE(c.overflow);
      EXPECT_EQ(e.what(), c.message);
    } catch (const FormatException& e) {
      EXPECT_FALSE(c.overflow);
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(Parse<std::uint16_t>(" 65535 "), 65535);
}

TEST(NumbersDecimal, ScansSignDigitsAndScale) {
  struct DecimalCase {
    std::string text;
    ParseStatus status;
    DecimalText expected;
  };
  // Trailing fraction zeros stay in the digits and count in the scale, so "-1,000.50" gives
  // "100050" with scale 2. The 35-digit row is longer than any 64-bit integer and must come back
  // unchanged.
  const DecimalCase cases[] = {
      {"0", kOk, {false, "", 0}},
      {" -1,000.50 ", kOk, {true, "100050", 2}},
      {"0.05", kOk, {false, "5", 2}},
      {"0.0", kOk, {false, "", 1}},
      {"+007", kOk, {false, "7", 0}},
      {".5", kOk, {false, "5", 1}},
      {"5-", kOk, {true, "5", 0}},
      {"5 -", kOk, {true, "5", 0}},
      {"12345678901234567890123456789012345",
       kOk,
       {false, "12345678901234567890123456789012345", 0}},
      {"-5-", kBad, {}},
      {"- 5", kBad, {}},
      {"1e5", kBad, {}},
      {"", kBad, {}},
      {".", kBad, {}},
      {",5", kBad, {}},
      {"NaN", kBad, {}},
      {"1.2.3", kBad, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DecimalText scanned;
    EXPECT_EQ(TryScanDecimal(c.text, scanned), c.status);
    // The expected value of a rejected row is only a placeholder and is not compared.
    if (c.status == kOk) {
      EXPECT_EQ(scanned, c.expected);
    }
  }
}

// Swaps the two separators and keeps the default signs and symbols.
NumberFormat German() {
  NumberFormat format;
  format.decimalSeparator = ",";
  format.groupSeparator = ".";
  return format;
}

TEST(NumbersCurrentFormat, DefaultsToInvariantAndCanBeSwapped) {
  // Relies on no earlier test in the process having left another format installed.
  EXPECT_EQ(CurrentNumberFormat()->decimalSeparator, ".");
  EXPECT_EQ(ParseCurrent<double>("1,000.5"), 1000.5);
  {
    ScopedNumberFormat german(German());
    EXPECT_EQ(ParseCurrent<double>("1.000,5"), 1000.5);
    EXPECT_EQ(ParseCurrent<float>("-0,25"), -0.25f);
    EXPECT_EQ(ParseCurrent<int>(" -5 "), -5);
    // The comma now opens the fraction, so the later point fits nowhere and the text is rejected.
    EXPECT_THROW(ParseCurrent<double>("1,000.5"), FormatException);
    // The culture-neutral reading is unaffected.
    EXPECT_EQ(Parse<double>("1,000.5"), 1000.5);
    EXPECT_THROW(Parse<double>("1.000,5"), FormatException);
  }
  // The scoped object is gone, so the earlier format must be back.
  EXPECT_EQ(ParseCurrent<double>("1,000.5"), 1000.5);
}

// Separators and signs may be several bytes long, so they have to be matched as whole strings,
// also in the exponent.
TEST(NumbersCurrentFormat, MultiByteSymbols) {
  NumberFormat french;
  french.decimalSeparator = ",";
  french.groupSeparator = "\xE2\x80\xAF";  // narrow no-break space
  french.negativeSign = "\xE2\x88\x92";    // minus sign
  french.nanSymbol = "NaN";
  CheckCases<double>(
      {
          {"1\xE2\x80\xAF"
           "000,5",
           kOk, 1000.5},
          {"\xE2\x88\x92"
           "2,5",
           kOk, -2.5},
          {"-2,5", kOk, -2.5},  // the hyphen stands in for the minus sign
          {"1e\xE2\x88\x92"
           "2",
           kOk, 0.01},
          {"1.5", kBad},
      },
      french);
  DecimalText decimal;
  // The sign behind the digits follows the format too, here as a three-byte minus.
  EXPECT_EQ(TryScanDecimal("3,25\xE2\x88\x92", decimal, french), kOk);
  EXPECT_EQ(decimal, (DecimalText{true, "325", 2}));
}

}  // namespace
}  // namespace Platform::Numbers
