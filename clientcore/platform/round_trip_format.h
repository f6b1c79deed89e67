// Shortest round-trip text of float and double: the fewest digits that read back to the
// same value, in fixed notation unless the decimal exponent is at least the
// type's precision (15 for double, 7 for float) or below -4, then in the form
// d.dddE+XX with at least two exponent digits.
//   FormatRoundTrip(0.1)     == "0.1"
//   FormatRoundTrip(1e14)    == "100000000000000"
//   FormatRoundTrip(1e15)    == "1E+15"
//   FormatRoundTrip(0.00001) == "1E-05"
//   FormatRoundTrip(1e7f)    == "1E+07"
//   FormatRoundTrip(-0.0)    == "-0"
// Non-finite values are written "NaN", "Infinity" and "-Infinity".
//
// Thread-safety: pure functions.
#pragma once

#include <string>

namespace Platform::Numbers {

void AppendRoundTrip(std::string& out, double value);
void AppendRoundTrip(std::string& out, float value);

inline std::string FormatRoundTrip(double value) {
  std::string out;
  AppendRoundTrip(out, value);
  return out;
}
inline std::string FormatRoundTrip(float value) {
  std::string out;
  AppendRoundTrip(out, value);
  return out;
}

}  // namespace Platform::Numbers
