/*
 * Pins the exact text FormatRoundTrip gives for chosen floats and doubles. Each test walks a table
 * of value and expected string, with rows on both sides of the points where the notation changes.
 */
#include "clientcore/platform/round_trip_format.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace Platform::Numbers {
namespace {

TEST(FormatRoundTrip, DoubleUsesFixedNotationUpToFifteenDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  // 1e14 and 1e15 straddle the upper switch to exponent form, 0.0001 and 0.00001 the lower one.
  // The largest and smallest positive doubles exercise three-digit exponents.
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {1e14, "100000000000000"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1.2345678901234566e17, "1.2345678901234566E+17"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00001, "1E-05"},
      {1.5e-300, "1.5E-300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) {
    // The trace names the failing row, since all rows share one EXPECT_EQ.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatRoundTrip(c.value), c.expected);
  }
}

TEST(FormatRoundTrip, FloatUsesFixedNotationUpToSevenDigits) {
  struct Case {
    float value;
    const char* expected;
  };
  // 1234567 and 1e7 straddle the upper switch, which comes earlier for float than for double.
  const Case cases[] = {
      {0.1f, "0.1"},
      {1234567.0f, "1234567"},
      {1e7f, "1E+07"},
      {12345678.0f, "1.2345678E+07"},
      {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},
      {3.4028235e38f, "3.4028235E+38"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatRoundTrip(c.value), c.expected);
  }
}

}  // namespace
}  // namespace Platform::Numbers
