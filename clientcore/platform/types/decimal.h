// Decimal: a 128-bit decimal number with exact arithmetic (System.Decimal).
//
// A value is a 96-bit unsigned integer, a sign and a scale of 0 to 28 decimal
// places: value = (-1)^sign * mantissa / 10^scale. That gives 28 to 29
// significant digits of exact decimal arithmetic; a result with more digits
// is rounded half to even, and one too large for 96 bits at scale 0 throws
// OverflowException ("Value was either too large or too small for a
// Decimal."). Division by zero throws DivideByZeroException. Trailing zeros
// count in the scale and show in the text form, which never uses an exponent:
//
//   Decimal::Parse("1.50") + Decimal(2)        // 3.50
//   Decimal(1) / Decimal(3)                    // 0.3333333333333333333333333333
//   (Decimal::Parse("-7.5") % Decimal(2)).ToString()  // "-1.5"
//   Decimal::MaxValue() + Decimal(1)           // throws OverflowException
//
// Equality and ordering are numeric (1.0 == 1.00); Hash() agrees with them.
// Thread-safety: a plain value.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "clientcore/platform/numbers.h"

namespace Platform::Types {

namespace internal {
__extension__ typedef unsigned __int128 UInt128;
__extension__ typedef __int128 Int128;
}  // namespace internal

class Decimal {
 public:
  static constexpr int kMaxScale = 28;

  constexpr Decimal() noexcept = default;
  // Exact conversions from the integer types (the implicit ones).
  Decimal(int value) noexcept : Decimal(static_cast<long long>(value)) {}
  Decimal(unsigned value) noexcept : Decimal(static_cast<unsigned long long>(value)) {}
  Decimal(long value) noexcept : Decimal(static_cast<long long>(value)) {}
  Decimal(unsigned long value) noexcept : Decimal(static_cast<unsigned long long>(value)) {}
  Decimal(long long value) noexcept;
  Decimal(unsigned long long value) noexcept;

  // mantissa = hi * 2^64 + lo. Throws ArgumentOutOfRangeException for a scale
  // above 28.
  static Decimal FromParts(std::uint64_t lo, std::uint32_t hi, bool negative, int scale);
  // Explicit conversions: rounded to 15 (double) or 7 (float)
  // significant digits, trailing zeros dropped; OverflowException for NaN,
  // infinities and magnitudes of 2^96 or more.
  static Decimal FromDouble(double value);
  static Decimal FromFloat(float value);
  // From a scanned decimal text, rounded half to even to what fits.
  static Decimal FromText(const Numbers::DecimalText& text);
  // Reads the decimal forms of numbers.h (sign, digits, group separators,
  // decimal point; no exponent). FormatException / OverflowException.
  static Decimal Parse(std::string_view text,
                       const Numbers::NumberFormat& format = Numbers::NumberFormat::Invariant());

  static Decimal MaxValue() noexcept;
  static Decimal MinValue() noexcept;

  bool IsNegative() const noexcept { return negative_; }
  bool IsZero() const noexcept { return lo_ == 0 && hi_ == 0; }
  int Scale() const noexcept { return scale_; }
  std::uint64_t Low64() const noexcept { return lo_; }
  std::uint32_t High32() const noexcept { return hi_; }

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  // The remainder of truncated division, with the sign of `a`.
  friend Decimal operator%(const Decimal& a, const Decimal& b);
  Decimal operator-() const noexcept;
  friend bool operator==(const Decimal& a, const Decimal& b) noexcept;
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept;

  // Toward zero, to a whole number.
  Decimal Truncate() const;
  // To a whole number, halves to even (banker's rounding, as Convert uses).
  Decimal RoundToInteger() const;
  // The whole part, or OverflowException ("... for an Int32.") when it does
  // not fit T. REQUIRES: T is one of the fixed-width integer types or char16_t.
  template <class T>
  T ToInteger() const;
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }

  // "-1.50", "0.0001", "79228162514264337593543950335"; no exponent ever.
  std::string ToString() const;
  std::size_t Hash() const noexcept;

 private:
  // The whole part's magnitude (at most 96 bits) and sign.
  internal::UInt128 WholeMagnitude() const noexcept;

  std::uint64_t lo_ = 0;
  std::uint32_t hi_ = 0;
  std::uint8_t scale_ = 0;
  bool negative_ = false;
};

namespace internal {
[[noreturn]] void ThrowIntegerOverflow(std::string_view typeName);
}

template <class T>
T Decimal::ToInteger() const {
  const internal::UInt128 whole = WholeMagnitude();
  constexpr bool isSigned = std::is_signed_v<T>;
  const internal::UInt128 max = static_cast<internal::UInt128>(std::numeric_limits<T>::max());
  const internal::UInt128 limit = negative_ ? (isSigned ? max + 1 : 0) : max;
  if (whole > limit) {
    if constexpr (std::is_same_v<T, char16_t>)
      internal::ThrowIntegerOverflow("Char");
    else
      internal::ThrowIntegerOverflow(Numbers::RuntimeTypeName<T>());
  }
  if constexpr (isSigned)
    return negative_ ? static_cast<T>(-static_cast<internal::Int128>(whole))
                     : static_cast<T>(whole);
  else
    return static_cast<T>(whole);
}

}  // namespace Platform::Types

template <>
struct std::hash<Platform::Types::Decimal> {
  std::size_t operator()(const Platform::Types::Decimal& value) const noexcept {
    return value.Hash();
  }
};
