#include "clientcore/platform/types/internal/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Platform::Types::internal {

namespace {

// Digits and decimal exponent of the shortest round-trip form, from the
// scientific text "d.ddde+XX".
struct Shortest {
  std::string digits;
  int scale;  // position of the decimal point relative to the first digit
};

Shortest Split(std::string_view scientific) {
  Shortest out;
  std::size_t e = scientific.find('e');
  for (char c : scientific.substr(0, e))
    if (c != '.') out.digits += c;
  int exponent = 0;
  std::string_view exp = scientific.substr(e + 1);
  if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  out.scale = exponent + 1;
  return out;
}

std::string Fixed(const Shortest& s) {
  const int n = int(s.digits.size());
  if (s.scale <= 0) return "0." + std::string(-s.scale, '0') + s.digits;
  if (s.scale >= n) return s.digits + std::string(s.scale - n, '0');
  return s.digits.substr(0, s.scale) + "." + s.digits.substr(s.scale);
}

std::string Exponent(const Shortest& s) {
  std::string out = s.digits.substr(0, 1);
  if (s.digits.size() > 1) out += "." + s.digits.substr(1);
  const int exponent = s.scale - 1;
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(0, "0");
  return out + (exponent < 0 ? "E-" : "E+") + digits;
}

}  // namespace

std::string FormatFloating(double value, bool single) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  const double magnitude = std::fabs(value);
  auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, float(magnitude), std::chars_format::scientific)
                       : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  Shortest s = Split(std::string_view(buffer, result.ptr - buffer));
  const std::string sign = std::signbit(value) ? "-" : "";
  if (magnitude == 0) return sign + "0";
  const int precision = single ? 7 : 15;
  const int maxDigits = std::max(int(s.digits.size()), precision);
  return sign + (s.scale > maxDigits || s.scale < -3 ? Exponent(s) : Fixed(s));
}

std::string FormatFloat(float value) { return FormatFloating(value, true); }
std::string FormatDouble(double value) { return FormatFloating(value, false); }

}  // namespace Platform::Types::internal
