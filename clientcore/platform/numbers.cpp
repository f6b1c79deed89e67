/*
 * Turns text into integers, floating-point numbers, bools, single UTF-16 units and decimal digit
 * strings, and reports failure as a status or an exception. TryParse picks a reader by type; the
 * numeric readers move a Cursor from front to back, take signs and separators from the
 * NumberFormat, and accept a number only when the whole text is used up. Form is judged before
 * range, so malformed text is BadFormat even if its digits are too many. The current format is
 * process-wide, guarded by a mutex and replaced as a whole, never edited in place.
 */
#include "clientcore/platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"

namespace Platform::Numbers {

namespace {

// Saturation bound for exponents: far beyond any finite double, far below
// the int64 range even after subtracting a huge count of fraction digits.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;
// Counted in bytes, not characters. QuotedText cuts here or slightly earlier, so messages stay
// short however long the input is.
constexpr std::size_t kQuotedTextLimit = 64;

bool IsNumberSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// A forward reader over borrowed text. pos_ must stay at or below text_.size(), because substr in
// Match throws beyond the end; callers therefore use Advance only after Peek has shown a
// character.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const noexcept { return pos_ == text_.size(); }
  // The end reads as NUL, so digit loops stop without a bounds check. A NUL inside the text looks
  // the same, which is why completeness is decided with AtEnd.
  char Peek() const noexcept { return AtEnd() ? '\0' : text_[pos_]; }
  void Advance() noexcept { ++pos_; }
  std::size_t Position() const noexcept { return pos_; }
  void Rewind(std::size_t pos) noexcept { pos_ = pos; }

  void SkipSpace() noexcept {
    while (!AtEnd() && IsNumberSpace(text_[pos_])) ++pos_;
  }

  bool Match(std::string_view symbol) noexcept {
    // An empty symbol must not match: it would succeed without moving, and ScanMantissa would loop
    // forever on an empty group separator.
    if (symbol.empty() || text_.substr(pos_, symbol.size()) != symbol) return false;
    pos_ += symbol.size();
    return true;
  }

  // The positive sign is tried first, so when one sign is a prefix of the
  // other the positive one wins; a format whose negative sign is U+2212 also
  // takes the ASCII hyphen.
  bool MatchSign(const NumberFormat& format, bool& negative) noexcept {
    if (Match(format.positiveSign)) {
      negative = false;
      return true;
    }
    if (Match(format.negativeSign) || (format.negativeSign == "\xE2\x88\x92" && Match("-"))) {
      negative = true;
      return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The digits and separators part shared by floating-point and decimal text.
struct Mantissa {
  std::string digits;  // integer and fraction digits, leading zeros dropped
  std::size_t fractionDigits = 0;
  bool anyDigit = false;
};

// For "1,000.5" the comma is skipped, the point switches to the fraction, and the result is digits
// "10005" with one fraction digit. Scanning stops at the first character that fits nowhere and
// leaves it to the caller.
void ScanMantissa(Cursor& cursor, const NumberFormat& format, Mantissa& out) {
  bool inFraction = false;
  while (true) {
    const char c = cursor.Peek();
    if (IsDigit(c)) {
      out.anyDigit = true;
      // Zeros ahead of the first nonzero digit are not stored, yet behind the separator they still
      // count: "0.05" gives digits "5" and fractionDigits 2.
      if (c != '0' || !out.digits.empty()) out.digits += c;
      if (inFraction) ++out.fractionDigits;
      cursor.Advance();
    } else if (!inFraction && cursor.Match(format.decimalSeparator)) {
      inFraction = true;
    } else if (!inFraction && out.anyDigit && cursor.Match(format.groupSeparator)) {
      // group separators are accepted anywhere after the first digit
    } else {
      return;
    }
  }
}

// "(e|E)[sign]digits"; leaves the cursor unchanged when no digits follow.
std::int64_t ScanExponent(Cursor& cursor, const NumberFormat& format) {
  const char c = cursor.Peek();
  if (c != 'e' && c != 'E') return 0;
  const std::size_t start = cursor.Position();
  cursor.Advance();
  bool negative = false;
  cursor.MatchSign(format, negative);
  if (!IsDigit(cursor.Peek())) {
    // Stepping back to the "e" leaves unread text, so the end check in ParseFloating turns "1e"
    // and "1e+" into a bad format.
    cursor.Rewind(start);
    return 0;
  }
  std::int64_t exponent = 0;
  for (char d = cursor.Peek(); IsDigit(d); d = cursor.Peek()) {
    // Clamping at every step keeps the next multiplication within int64 while the remaining digits
    // are still consumed.
    exponent = std::min(exponent * 10 + (d - '0'), kExponentLimit);
    cursor.Advance();
  }
  return negative ? -exponent : exponent;
}

// Gathers the digits as an unsigned 64-bit magnitude and applies the sign and the range of T only
// at the end, so one loop serves every integer width.
template <class T>
ParseStatus ParseInteger(std::string_view text, T& out, const NumberFormat& format) {
  Cursor cursor(text);
  cursor.SkipSpace();
  bool negative = false;
  cursor.MatchSign(format, negative);
  std::uint64_t magnitude = 0;
  bool tooLarge = false;
  bool anyDigit = false;
  for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
    anyDigit = true;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying whether the new digit would pass the uint64 maximum. After an
    // overflow the loop reads on, because a stray character further along must still give
    // BadFormat.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      tooLarge = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
    cursor.Advance();
  }
  cursor.SkipSpace();
  if (!anyDigit || !cursor.AtEnd()) return ParseStatus::BadFormat;

  using Limits = std::numeric_limits<T>;
  if constexpr (std::is_signed_v<T>) {
    // A minus sign allows one step more: for int8 the limit is 127, or 128 when negative.
    const std::uint64_t limit = static_cast<std::uint64_t>(Limits::max()) + (negative ? 1 : 0);
    if (tooLarge || magnitude > limit) return ParseStatus::Overflow;
    // Modular conversion (C++20) maps 2^63 to the int64 minimum.
    const auto value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    out = static_cast<T>(value);
  } else {
    // For unsigned types a minus sign is a question of range, not of form: "-1" overflows while
    // "-0" reads as 0.
    if (tooLarge || magnitude > Limits::max() || (negative && magnitude != 0))
      return ParseStatus::Overflow;
    out = static_cast<T>(magnitude);
  }
  return ParseStatus::Ok;
}

// The sign must match exactly; only the symbol ignores case. An empty symbol is refused, or a
// format without one would read blank text as infinity or NaN.
bool MatchesSymbol(std::string_view text, std::string_view sign, std::string_view symbol) {
  return !symbol.empty() && text.size() == sign.size() + symbol.size() && text.starts_with(sign) &&
         Text::EqualsIgnoreCase(text.substr(sign.size()), symbol);
}

template <class T>
bool ParseNonFinite(std::string_view text, T& out, const NumberFormat& format) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsNumberSpace(text[begin])) ++begin;
  while (end > begin && IsNumberSpace(text[end - 1])) --end;
  const std::string_view core = text.substr(begin, end - begin);
  if (MatchesSymbol(core, "", format.positiveInfinitySymbol) ||
      MatchesSymbol(core, format.positiveSign, format.positiveInfinitySymbol)) {
    out = std::numeric_limits<T>::infinity();
  } else if (MatchesSymbol(core, "", format.negativeInfinitySymbol) ||
             MatchesSymbol(core, format.negativeSign, format.positiveInfinitySymbol)) {
    out = -std::numeric_limits<T>::infinity();
  } else if (MatchesSymbol(core, "", format.nanSymbol) ||
             MatchesSymbol(core, format.positiveSign, format.nanSymbol) ||
             MatchesSymbol(core, format.negativeSign, format.nanSymbol)) {
    out = std::numeric_limits<T>::quiet_NaN();
  } else {
    return false;
  }
  return true;
}

template <class T>
ParseStatus ParseFloating(std::string_view text, T& out, const NumberFormat& format) {
  Cursor cursor(text);
  cursor.SkipSpace();
  bool negative = false;
  cursor.MatchSign(format, negative);
  Mantissa mantissa;
  ScanMantissa(cursor, format, mantissa);
  const std::int64_t exponent = mantissa.anyDigit ? ScanExponent(cursor, format) : 0;
  cursor.SkipSpace();
  if (!mantissa.anyDigit || !cursor.AtEnd()) {
    // The cursor may already have taken a sign, so the fallback starts over with the whole text
    // and checks sign and symbol together.
    return ParseNonFinite(text, out, format) ? ParseStatus::Ok : ParseStatus::BadFormat;
  }
  // No stored digits means that every digit was zero, so the exponent is irrelevant and "0e999" is
  // 0. A minus sign survives as negative zero.
  if (mantissa.digits.empty()) {
    out = negative ? -T(0) : T(0);
    return ParseStatus::Ok;
  }
  // value = digits * 10^(exponent - fractionDigits), converted with correct
  // rounding by from_chars.
  const std::int64_t scaledExponent = exponent - static_cast<std::int64_t>(mantissa.fractionDigits);
  // For "3.25E-2" the digits are "325" with two in the fraction, so the exponent is -2 - 2 = -4
  // and from_chars reads "325e-4".
  std::string plain = std::move(mantissa.digits);
  const std::size_t significantDigits = plain.size();
  plain += 'e';
  plain += std::to_string(scaledExponent);
  T value{};
  const auto [end, status] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  (void)end;
  // from_chars reports too large and too small alike, so the power of ten of the leading digit
  // decides: "1e400" gives 1 - 1 + 400 = 400, an overflow, and "1e-400" gives -400, which becomes
  // zero.
  if (status == std::errc::result_out_of_range) {
    const std::int64_t magnitude =
        static_cast<std::int64_t>(significantDigits) - 1 + scaledExponent;
    if (magnitude > 0) return ParseStatus::Overflow;
    value = 0;  // below the smallest subnormal
  } else if (status != std::errc() || !std::isfinite(value)) {
    return ParseStatus::Overflow;
  }
  out = negative ? -value : value;
  return ParseStatus::Ok;
}

std::string QuotedText(std::string_view text) {
  if (text.size() <= kQuotedTextLimit) return std::string(text);
  // Backs up over UTF-8 continuation bytes so that the cut falls between characters: a three-byte
  // character at offsets 63 to 65 is dropped whole, leaving 63 bytes.
  std::size_t cut = kQuotedTextLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string OverflowMessage(std::string_view typeName) {
  std::string_view subject = typeName;
  std::string_view article = "a";
  if (typeName == "SByte") {
    subject = "signed byte";
  } else if (typeName == "Byte") {
    subject = "unsigned byte";
    article = "an";
  } else if (typeName.starts_with("Int")) {
    // The unsigned names start with "UInt", so they do not match here and keep "a".
    article = "an";
  }
  return fmt::format("Value was either too large or too small for {} {}.", article, subject);
}

std::mutex& CurrentFormatMutex() {
  static std::mutex mutex;
  return mutex;
}

// Built on first use, so it exists even for calls made during static initialization. Touch the
// slot only while holding CurrentFormatMutex.
std::shared_ptr<const NumberFormat>& CurrentFormatSlot() {
  static std::shared_ptr<const NumberFormat> current = std::make_shared<const NumberFormat>();
  return current;
}

}  // namespace

const NumberFormat& NumberFormat::Invariant() {
  static const NumberFormat invariant;
  return invariant;
}

std::shared_ptr<const NumberFormat> CurrentNumberFormat() {
  std::lock_guard lock(CurrentFormatMutex());
  // The pointer is copied under the lock, so a reader's format stays alive and unchanged after
  // another thread installs a new one.
  return CurrentFormatSlot();
}

void SetCurrentNumberFormat(NumberFormat format) {
  // Allocated before locking, to keep the locked part short.
  auto next = std::make_shared<const NumberFormat>(std::move(format));
  std::lock_guard lock(CurrentFormatMutex());
  CurrentFormatSlot() = std::move(next);
}

namespace {

template <class T>
ParseStatus Read(std::string_view text, T& out, const NumberFormat& format) {
  if constexpr (std::is_integral_v<T>)
    return ParseInteger(text, out, format);
  else
    return ParseFloating(text, out, format);
}

// std::is_integral_v is true for bool and char16_t, so without their own specializations both
// would be read as digits by ParseInteger.
template <>
ParseStatus Read(std::string_view text, bool& out, const NumberFormat&) {
  const std::string_view core = Text::Trim(text);
  if (Text::EqualsIgnoreCase(core, "True")) {
    out = true;
  } else if (Text::EqualsIgnoreCase(core, "False")) {
    out = false;
  } else {
    return ParseStatus::BadFormat;
  }
  return ParseStatus::Ok;
}

template <>
ParseStatus Read(std::string_view text, char16_t& out, const NumberFormat&) {
  // One UTF-16 unit needs at most three UTF-8 bytes, so longer text is refused before any
  // conversion. Nothing is trimmed, since a space is itself a valid character.
  if (text.empty() || text.size() > 3 || !Text::IsValidUtf8(text)) return ParseStatus::BadFormat;
  const std::u16string units = Text::ToUtf16(text);
  if (units.size() != 1) return ParseStatus::BadFormat;
  out = units[0];
  return ParseStatus::Ok;
}

}  // namespace

template <ParsableNumber T>
ParseResult<T> TryParse(std::string_view text, const NumberFormat& format) {
  ParseResult<T> result;
  T value{};
  result.status = Read(text, value, format);
  if (result.status == ParseStatus::Ok) result.value = value;
  return result;
}

// The header only declares TryParse, so other files link against these instantiations. A type
// added to ParsableNumber needs a line here too.
template ParseResult<std::int8_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::uint8_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::int16_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::uint16_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::int32_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::uint32_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::int64_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<std::uint64_t> TryParse(std::string_view, const NumberFormat&);
template ParseResult<float> TryParse(std::string_view, const NumberFormat&);
template ParseResult<double> TryParse(std::string_view, const NumberFormat&);
template ParseResult<bool> TryParse(std::string_view, const NumberFormat&);
template ParseResult<char16_t> TryParse(std::string_view, const NumberFormat&);

void ThrowParseFailure(ParseStatus status, std::string_view text, std::string_view typeName) {
  if (status == ParseStatus::Overflow) throw OverflowException(OverflowMessage(typeName));
  if (typeName == "Boolean")
    throw FormatException(
        fmt::format("String '{}' was not recognized as a valid Boolean.", QuotedText(text)));
  if (typeName == "Char") throw FormatException("String must be exactly one character long.");
  throw FormatException(
      fmt::format("The input string '{}' was not in a correct format.", QuotedText(text)));
}

// Reads no exponent and no NaN or infinity symbol, and does not limit the number of digits. `out`
// is written only on success.
ParseStatus TryScanDecimal(std::string_view text, DecimalText& out, const NumberFormat& format) {
  Cursor cursor(text);
  cursor.SkipSpace();
  bool negative = false;
  const bool leadingSign = cursor.MatchSign(format, negative);
  Mantissa mantissa;
  ScanMantissa(cursor, format, mantissa);
  if (!mantissa.anyDigit) return ParseStatus::BadFormat;
  // Behind the digits: white space and, without a leading sign, one sign.
  bool signed_ = leadingSign;
  while (!cursor.AtEnd()) {
    if (IsNumberSpace(cursor.Peek())) {
      cursor.Advance();
    } else if (!signed_ && cursor.MatchSign(format, negative)) {
      signed_ = true;
    } else {
      return ParseStatus::BadFormat;
    }
  }
  out.negative = negative;
  out.digits = std::move(mantissa.digits);
  out.scale = mantissa.fractionDigits;
  return ParseStatus::Ok;
}

DecimalText ScanDecimal(std::string_view text, const NumberFormat& format) {
  DecimalText result;
  if (TryScanDecimal(text, result, format) != ParseStatus::Ok)
    ThrowParseFailure(ParseStatus::BadFormat, text, "Decimal");
  return result;
}

}  // namespace Platform::Numbers
