/*
 * Lays out a float or double as its shortest round-trip decimal text. std::to_chars picks the
 * digits in scientific form, and AppendShortest takes that text apart into sign, digits and
 * decimal exponent, then arranges them in fixed or exponent notation. Both public overloads append
 * to the caller's string through this one template and differ only in the exponent at which fixed
 * notation ends.
 */
#include "clientcore/platform/round_trip_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace Platform::Numbers {

namespace {

template <class T>
void AppendShortest(std::string& out, T value, int precision) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // Scientific form gives the shortest digits and the decimal exponent:
  // "-d.ddde+XX".
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;  // 64 bytes always suffice for a float or double.
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  // The sign is read from the text, not from value < 0, so -0.0 keeps its minus.
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t ePos = text.find('e');
  int exponent = 0;
  const char* exponentText = text.data() + ePos + 1;
  // std::from_chars accepts a minus sign but no plus; unskipped, "+17" would leave the exponent at
  // 0.
  if (*exponentText == '+') ++exponentText;
  std::from_chars(exponentText, text.data() + text.size(), exponent);
  std::string digits;
  for (char c : text.substr(0, ePos)) {
    if (c != '.') digits += c;
  }

  if (negative) out += '-';
  // Precision selects the notation and never rounds: 12345678.0f has exponent 7, so it takes this
  // branch and still prints all eight digits.
  if (exponent >= precision || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "0.";
    // For 0.00012 the digits are "12" and the exponent is -4, so three zeros follow the point.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // 123.456 has digits "123456" and exponent 2, so three digits precede the point; 1e14 has the
    // single digit "1" and is padded with 14 zeros.
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits;
      out.append(integerDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, integerDigits);
      out += '.';
      out.append(digits, integerDigits);
    }
  }
}

}  // namespace

void AppendRoundTrip(std::string& out, double value) { AppendShortest(out, value, 15); }
void AppendRoundTrip(std::string& out, float value) { AppendShortest(out, value, 7); }

}  // namespace Platform::Numbers
