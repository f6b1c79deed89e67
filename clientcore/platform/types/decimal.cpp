/*
 * Implements a decimal number held as a 96-bit whole mantissa, a sign and a scale of 0 to 28 that
 * says how many digits are fractional. Addition, multiplication and remainder widen the mantissas
 * to 256 bits, compute there without loss and hand the result to Pack, which alone rounds it back
 * into 96 bits or throws. Division, text and binary floating values reach Pack too, with a record
 * of the digits they left out, so that each value is rounded only once there. Trailing zeros are
 * kept as part of the value's form but ignored by comparison and hashing.
 */
#include "clientcore/platform/types/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "clientcore/platform/errors.h"

namespace Platform::Types {

using internal::UInt128;

namespace {

// 79228162514264337593543950335, the largest mantissa. Division tests against it before it accepts
// another digit.
constexpr UInt128 kMax96 = (UInt128(1) << 96) - 1;

[[noreturn]] void ThrowDecimalOverflow() {
  throw OverflowException("Value was either too large or too small for a Decimal.");
}

// An unsigned 256-bit integer in four 64-bit limbs, least significant first:
// room for two aligned 96-bit mantissas and their products.
struct U256 {
  std::array<std::uint64_t, 4> limb{};

  static U256 From(UInt128 v) {
    U256 out;
    out.limb[0] = std::uint64_t(v);
    out.limb[1] = std::uint64_t(v >> 64);
    return out;
  }
  bool IsZero() const { return (limb[0] | limb[1] | limb[2] | limb[3]) == 0; }
  bool IsOdd() const { return limb[0] & 1; }
  // Limb 1 may use only its low 32 bits, since 64 + 32 = 96.
  bool FitsIn96() const { return limb[3] == 0 && limb[2] == 0 && (limb[1] >> 32) == 0; }
  // Drops the two upper limbs, so call it only once the value is known to fit.
  UInt128 Low128() const { return (UInt128(limb[1]) << 64) | limb[0]; }

  // A carry out of the top limb is lost, so the caller must know that the product fits in 256
  // bits. The 128-bit step cannot overflow, even with the largest limb, factor and carry.
  void MultiplySmall(std::uint64_t factor) {
    UInt128 carry = 0;
    for (std::uint64_t& l : limb) {
      UInt128 p = UInt128(l) * factor + carry;
      l = std::uint64_t(p);
      carry = p >> 64;
    }
  }
  // Divides in place and answers the remainder.
  std::uint64_t DivideSmall(std::uint64_t divisor) {
    // Works from the top limb down. The remainder is always below the divisor, so each partial
    // quotient fits in 64 bits.
    UInt128 rest = 0;
    for (int i = 3; i >= 0; --i) {
      UInt128 cur = (rest << 64) | limb[i];
      limb[i] = std::uint64_t(cur / divisor);
      rest = cur % divisor;
    }
    return std::uint64_t(rest);
  }
  void Add(const U256& o) {
    UInt128 carry = 0;
    for (int i = 0; i < 4; ++i) {
      UInt128 s = UInt128(limb[i]) + o.limb[i] + carry;
      limb[i] = std::uint64_t(s);
      carry = s >> 64;
    }
  }
  // REQUIRES: *this >= o.
  void Subtract(const U256& o) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
      // If the limb is too small, the 128-bit difference wraps and its upper half becomes
      // non-zero, which signals the borrow.
      UInt128 d = UInt128(limb[i]) - o.limb[i] - borrow;
      limb[i] = std::uint64_t(d);
      borrow = (d >> 64) ? 1 : 0;
    }
  }
  friend std::strong_ordering operator<=>(const U256& a, const U256& b) {
    for (int i = 3; i >= 0; --i)
      if (a.limb[i] != b.limb[i]) return a.limb[i] <=> b.limb[i];
    return std::strong_ordering::equal;
  }
  friend bool operator==(const U256&, const U256&) = default;
  void ShiftLeft1() {
    // Goes from the top limb down so that each limb takes the high bit of its lower neighbour
    // before that neighbour is shifted.
    for (int i = 3; i > 0; --i) limb[i] = (limb[i] << 1) | (limb[i - 1] >> 63);
    limb[0] <<= 1;
  }
  bool Bit(int i) const { return (limb[i / 64] >> (i % 64)) & 1; }

  static U256 Multiply(UInt128 a, UInt128 b) {
    U256 out;
    const std::uint64_t x[2] = {std::uint64_t(a), std::uint64_t(a >> 64)};
    const std::uint64_t y[2] = {std::uint64_t(b), std::uint64_t(b >> 64)};
    for (int i = 0; i < 2; ++i) {
      UInt128 carry = 0;
      for (int j = 0; j < 2; ++j) {
        // Product, stored limb and carry together are at most 2^128 - 1, so the sum cannot
        // overflow.
        UInt128 p = UInt128(x[i]) * y[j] + out.limb[i + j] + carry;
        out.limb[i + j] = std::uint64_t(p);
        carry = p >> 64;
      }
      out.limb[i + 2] += std::uint64_t(carry);
    }
    return out;
  }
  // The remainder of *this / divisor by shift and subtract. REQUIRES: divisor != 0.
  U256 Remainder(const U256& divisor) const {
    U256 rest;
    // Brings down one bit at a time from the top and keeps the rest below the divisor. For 7 % 3
    // the bits 1, 1, 1 give rests 1, 0, 1.
    for (int i = 255; i >= 0; --i) {
      rest.ShiftLeft1();
      rest.limb[0] |= Bit(i) ? 1 : 0;
      if (rest >= divisor) rest.Subtract(divisor);
    }
    return rest;
  }
};

void ScaleUp(U256& value, int places) {
  // 10^19 is the largest power of ten that fits in 64 bits. For 28 places the value is multiplied
  // by 10^19 and then by 10^9.
  for (; places >= 19; places -= 19) value.MultiplySmall(10'000'000'000'000'000'000ull);
  std::uint64_t factor = 1;
  while (places-- > 0) factor *= 10;
  value.MultiplySmall(factor);
}

// Digits dropped so far while rounding: the most significant one decides,
// any other non-zero one breaks a tie upwards.
struct Dropped {
  bool any = false;
  std::uint64_t digit = 0;
  bool sticky = false;

  void Drop(std::uint64_t d) {
    // The digit held so far is less significant than the new one, so it only matters as non-zero
    // or not. Rounding 2.51 to a whole drops 1, then 5, and goes up to 3; 2.50 drops 0, then 5,
    // and stays at the even 2.
    if (any) sticky = sticky || digit != 0;
    any = true;
    digit = d;
  }
  bool RoundsUp(bool odd) const { return any && (digit > 5 || (digit == 5 && (sticky || odd))); }
};

// Fits `magnitude` / 10^scale into a Decimal of at most `maxScale` places,
// rounding half to even; OverflowException when the whole part is too large.
Decimal Pack(U256 magnitude, int scale, bool negative, int maxScale = Decimal::kMaxScale,
             Dropped dropped = {}) {
  // Needs a scale of at least 0. Digits go one by one from the right until both limits hold; at
  // scale 0 the next digit would belong to the whole part, so the value is out of range.
  while (scale > maxScale || !magnitude.FitsIn96()) {
    if (scale == 0) ThrowDecimalOverflow();
    dropped.Drop(magnitude.DivideSmall(10));
    --scale;
  }
  if (dropped.RoundsUp(magnitude.IsOdd())) {
    magnitude.Add(U256::From(1));
    // Rounding up 2^96 - 1 gives 79228162514264337593543950336. Dropping its last digit, 6, rounds
    // up again and leaves 7922816251426433759354395034 with one place fewer.
    if (!magnitude.FitsIn96()) {  // exactly 2^96: one more place must go
      if (scale == 0) ThrowDecimalOverflow();
      if (magnitude.DivideSmall(10) >= 5) magnitude.Add(U256::From(1));
      --scale;
    }
  }
  UInt128 m = magnitude.Low128();
  // A zero result loses its minus sign but keeps its scale.
  return Decimal::FromParts(std::uint64_t(m), std::uint32_t(m >> 64), negative && m != 0, scale);
}

UInt128 MantissaOf(const Decimal& d) { return (UInt128(d.High32()) << 64) | d.Low64(); }

struct Aligned {
  U256 a, b;
  int scale;
};

// Scales the value with fewer places up to the other: 1.5 and 0.25 become 150 and 25 at scale 2.
// At most 28 places are added to 96 bits, which stays well inside 256.
Aligned Align(const Decimal& x, const Decimal& y) {
  Aligned out{U256::From(MantissaOf(x)), U256::From(MantissaOf(y)), std::max(x.Scale(), y.Scale())};
  ScaleUp(out.a, out.scale - x.Scale());
  ScaleUp(out.b, out.scale - y.Scale());
  return out;
}

std::string DigitsOf(UInt128 value) {
  // A 128-bit number has at most 39 decimal digits. The loop below runs at least once, so zero
  // gives "0".
  char buffer[40];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = char('0' + int(value % 10));
    value /= 10;
  } while (value != 0);
  return std::string(p, end);
}

}  // namespace

namespace internal {
void ThrowIntegerOverflow(std::string_view typeName) {
  Numbers::ThrowParseFailure(Numbers::ParseStatus::Overflow, "", typeName);
}
}  // namespace internal

// Negating as unsigned also gives the right magnitude for the lowest long long.
Decimal::Decimal(long long value) noexcept
    : lo_(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value)),
      negative_(value < 0) {}

Decimal::Decimal(unsigned long long value) noexcept : lo_(value) {}

// Checks only the scale and stores the rest as given. A zero marked negative can therefore exist,
// and the code that reads the sign allows for it.
Decimal Decimal::FromParts(std::uint64_t lo, std::uint32_t hi, bool negative, int scale) {
  if (scale < 0 || scale > kMaxScale)
    throw ArgumentOutOfRangeException("Decimal's scale value must be between 0 and 28, inclusive.");
  Decimal d;
  d.lo_ = lo;
  d.hi_ = hi;
  d.scale_ = std::uint8_t(scale);
  d.negative_ = negative;
  return d;
}

Decimal Decimal::MaxValue() noexcept {
  return FromParts(~std::uint64_t(0), ~std::uint32_t(0), false, 0);
}
Decimal Decimal::MinValue() noexcept {
  return FromParts(~std::uint64_t(0), ~std::uint32_t(0), true, 0);
}

Decimal Decimal::FromText(const Numbers::DecimalText& text) {
  // Sixty digits are far beyond 96 bits; later ones only decide rounding.
  constexpr std::size_t kKept = 60;
  const std::size_t kept = std::min(text.digits.size(), kKept);
  // Sixty digits need about 200 bits, so building the number cannot overflow 256.
  U256 magnitude;
  for (std::size_t i = 0; i < kept; ++i) {
    magnitude.MultiplySmall(10);
    magnitude.Add(U256::From(UInt128(text.digits[i] - '0')));
  }
  Dropped dropped;  // the first digit left out decides, any later non-zero one breaks ties
  if (kept < text.digits.size()) {
    dropped = Dropped{true, std::uint64_t(text.digits[kept] - '0'),
                      text.digits.find_first_not_of('0', kept + 1) != std::string::npos};
  }
  // Digits left out no longer count as places. A negative result means that they reached into the
  // whole part, far past 96 bits.
  const long long scale =
      static_cast<long long>(text.scale) - static_cast<long long>(text.digits.size() - kept);
  if (scale < 0) ThrowDecimalOverflow();
  // Also keeps the cast to int in range and bounds the loop in Pack.
  if (scale > 1000) return Decimal();  // far below the smallest step
  return Pack(magnitude, int(scale), text.negative, kMaxScale, dropped);
}

Decimal Decimal::Parse(std::string_view text, const Numbers::NumberFormat& format) {
  return FromText(Numbers::ScanDecimal(text, format));
}

namespace {

Decimal FromBinary(double value, int significantDigits) {
  // As a double this literal is 2^96, so the largest mantissa's nearest double is refused as well.
  // NaN and the infinities fail the first test.
  if (!std::isfinite(value) || std::fabs(value) >= 79228162514264337593543950335.0)
    ThrowDecimalOverflow();
  if (value == 0) return Decimal();
  char buffer[64];
  // Scientific form gives exactly the wanted number of significant digits. For 0.1 and 15 digits
  // it is a 1, fourteen zeros and exponent -1.
  std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, std::fabs(value));
  std::string_view text(buffer);
  const std::size_t e = text.find('e');
  Numbers::DecimalText scanned;
  for (char c : text.substr(0, e))
    if (c != '.') scanned.digits += c;
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // from_chars does not accept a leading plus sign.
  if (exp[0] == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  // digits d.ddd * 10^exponent: (significantDigits - 1 - exponent) places.
  int places = significantDigits - 1 - exponent;
  // Removes zeros only from the fraction. For 0.1 the 15 places shrink to 1 and leave the digit 1;
  // for 100.0 it stops at 0 places with 100.
  while (places > 0 && scanned.digits.size() > 1 && scanned.digits.back() == '0') {
    scanned.digits.pop_back();
    --places;
  }
  // The number is larger than its digits show, so zeros fill the whole part: 1e20 has places 14 -
  // 20 = -6 and gets six more.
  if (places < 0) {
    scanned.digits.append(std::size_t(-places), '0');
    places = 0;
  }
  scanned.scale = std::size_t(places);
  scanned.negative = value < 0;
  return Decimal::FromText(scanned);
}

}  // namespace

Decimal Decimal::FromDouble(double value) { return FromBinary(value, 15); }
Decimal Decimal::FromFloat(float value) { return FromBinary(value, 7); }

Decimal operator+(const Decimal& x, const Decimal& y) {
  Aligned v = Align(x, y);
  if (x.IsNegative() == y.IsNegative()) {
    v.a.Add(v.b);
    return Pack(v.a, v.scale, x.IsNegative());
  }
  // With different signs the smaller magnitude is taken from the larger, as Subtract requires, and
  // the larger one gives the sign. For 1.5 + -0.25 that is 150 - 25 = 125 at scale 2, or 1.25.
  if (v.a >= v.b) {
    v.a.Subtract(v.b);
    return Pack(v.a, v.scale, x.IsNegative());
  }
  v.b.Subtract(v.a);
  return Pack(v.b, v.scale, y.IsNegative());
}

Decimal operator-(const Decimal& x, const Decimal& y) { return x + (-y); }

// The product has up to 192 bits and 56 places, and Pack brings both back within the limits.
Decimal operator*(const Decimal& x, const Decimal& y) {
  return Pack(U256::Multiply(MantissaOf(x), MantissaOf(y)), x.Scale() + y.Scale(),
              x.IsNegative() != y.IsNegative());
}

// Long division, one digit at a time: as many digits as fit in 96 bits and 28
// places, the rest rounded half to even.
Decimal operator/(const Decimal& x, const Decimal& y) {
  const UInt128 divisor = MantissaOf(y);
  if (divisor == 0) throw DivideByZeroException("Attempted to divide by zero.");
  const bool negative = x.IsNegative() != y.IsNegative();
  UInt128 quotient = MantissaOf(x) / divisor, rest = MantissaOf(x) % divisor;
  int scale = x.Scale() - y.Scale();
  // These steps yield whole digits, so too large a quotient is an overflow and cannot be rounded
  // away. For 1 / 0.04 the scale starts at -2, the quotient goes 0, 2, 25, and the result is 25.
  for (; scale < 0; ++scale) {  // the dividend has fewer places: scale it up exactly
    const UInt128 next = quotient * 10 + rest * 10 / divisor;
    if (next > kMax96) ThrowDecimalOverflow();
    quotient = next;
    rest = rest * 10 % divisor;
  }
  while (rest != 0 && scale < Decimal::kMaxScale) {
    const UInt128 next = quotient * 10 + rest * 10 / divisor;
    // Stops before a digit that would not fit and leaves the remainder to decide the rounding.
    if (next > kMax96) break;
    quotient = next;
    rest = rest * 10 % divisor;
    ++scale;
  }
  Dropped dropped;
  if (rest != 0) {
    // Express the remainder as a rounding digit and a sticky flag.
    const UInt128 tenth = rest * 10;
    // For 2 / 3 the quotient holds 28 sixes and the rest is 2. The next digit, 20 / 3 = 6, rounds
    // the last six up to 7.
    dropped = Dropped{true, std::uint64_t(tenth / divisor), tenth % divisor != 0};
  }
  return Pack(U256::From(quotient), scale, negative, Decimal::kMaxScale, dropped);
}

Decimal operator%(const Decimal& x, const Decimal& y) {
  if (y.IsZero()) throw DivideByZeroException("Attempted to divide by zero.");
  Aligned v = Align(x, y);
  // The result takes the dividend's sign, so -7 % 3 is -1. For 5.5 % 2 the aligned values 55 and
  // 20 leave 15 at scale 1, or 1.5.
  return Pack(v.a.Remainder(v.b), v.scale, x.IsNegative());
}

Decimal Decimal::operator-() const noexcept {
  Decimal out = *this;
  // Zero never becomes negative here.
  out.negative_ = !negative_ && !IsZero();
  return out;
}

bool operator==(const Decimal& a, const Decimal& b) noexcept { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& x, const Decimal& y) noexcept {
  // A zero counts as non-negative whatever its stored sign.
  const bool xn = x.IsNegative() && !x.IsZero(), yn = y.IsNegative() && !y.IsZero();
  if (xn != yn) return xn ? std::strong_ordering::less : std::strong_ordering::greater;
  Aligned v = Align(x, y);
  std::strong_ordering magnitude = v.a <=> v.b;
  // For two negatives the larger magnitude is the smaller number, so the order is reversed.
  return xn ? 0 <=> magnitude : magnitude;
}

UInt128 Decimal::WholeMagnitude() const noexcept {
  UInt128 m = MantissaOf(*this);
  for (int i = 0; i < scale_; ++i) m /= 10;
  return m;
}

// Cuts the fraction without rounding: -3.9 gives -3, and -0.5 gives a zero without a sign.
Decimal Decimal::Truncate() const {
  const UInt128 whole = WholeMagnitude();
  return FromParts(std::uint64_t(whole), std::uint32_t(whole >> 64), negative_ && whole != 0, 0);
}

Decimal Decimal::RoundToInteger() const {
  // Allowing no places makes Pack drop the whole fraction and round half to even.
  return Pack(U256::From(MantissaOf(*this)), scale_, negative_, 0);
}

std::string Decimal::ToString() const {
  std::string digits = DigitsOf(MantissaOf(*this));
  // Pads so that a digit stands before the point: mantissa 5 at scale 2 becomes 005, then 0.05.
  if (digits.size() <= scale_) digits.insert(0, scale_ - digits.size() + 1, '0');
  if (scale_ > 0) digits.insert(digits.size() - scale_, 1, '.');
  return (negative_ && !IsZero() ? "-" : "") + digits;
}

double Decimal::ToDouble() const {
  // Parsing the exact text rounds once, to the nearest double. Dividing a converted mantissa by a
  // power of ten could round more than once.
  const std::string text = ToString();
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::size_t Decimal::Hash() const noexcept {
  UInt128 m = MantissaOf(*this);
  int scale = scale_;
  // Equal values must hash alike, and 1.5 equals 1.50, so trailing zeros are removed first. Zero
  // ends at scale 0 and ignores its sign.
  while (scale > 0 && m % 10 == 0) {
    m /= 10;
    --scale;
  }
  std::size_t h = std::hash<std::uint64_t>()(std::uint64_t(m)) ^
                  (std::hash<std::uint64_t>()(std::uint64_t(m >> 64)) << 1);
  return h ^ (std::size_t(scale) << 7) ^ (negative_ && m != 0 ? 0x9e3779b97f4a7c15ull : 0);
}

}  // namespace Platform::Types
