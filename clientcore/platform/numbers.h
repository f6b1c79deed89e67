// Reading the built-in number and character types from text, culture-neutral
// or with the process's current number format. The accepted forms:
//
//   integers (sbyte, byte, short, ushort, int, uint, long, ulong):
//     [ws][sign]digits[ws]
//   float, double:
//     [ws][sign]digits-and-group-separators[.digits][(e|E)[sign]digits][ws]
//     with at least one digit, a group separator only after a digit and
//     before the decimal separator; or the NaN / infinity symbols, with or
//     without a sign, in any letter case;
//   decimal (syntax only, see ScanDecimal):
//     [ws][sign]digits-and-group-separators[.digits][sign][ws], one sign;
//   bool: "True" or "False" in any letter case, white space around allowed;
//   char: exactly one UTF-16 code unit, nothing around it.
// White space here is U+0009-U+000D and U+0020; digits are ASCII 0-9; the
// signs and separators come from the NumberFormat (invariant: "+", "-", ".",
// ","). An unsigned type accepts "-0".
//
//   Parse<int>(" -42 ")             == -42
//   Parse<double>("1,000.5")        == 1000.5
//   Parse<std::uint8_t>("300")      throws OverflowException
//   Parse<int>("1.5")               throws FormatException
//
// A text of the wrong form is a FormatException ("The input string '1x' was
// not in a correct format."); a well-formed number outside the type's range
// is an OverflowException ("Value was either too large or too small for an
// Int32."). For float and double that means a finite text whose value rounds
// beyond the largest finite value; a value too small to represent reads as
// zero of its sign. TryParse<T> reports the same outcomes as a ParseStatus
// without throwing.
//
// Thread-safety: parsing is reentrant. The current number format is one
// process-wide setting: SetCurrentNumberFormat may race with readers safely;
// readers see either the old or the new format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform::Numbers {

// The symbols that number text uses.
struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  std::string positiveSign = "+";
  std::string negativeSign = "-";
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "Infinity";
  std::string negativeInfinitySymbol = "-Infinity";

  // The culture-neutral format (the defaults above).
  static const NumberFormat& Invariant();
};

// The device's number format; NumberFormat::Invariant() until set.
std::shared_ptr<const NumberFormat> CurrentNumberFormat();
void SetCurrentNumberFormat(NumberFormat format);

// Sets the current number format for the lifetime of the object (tests).
class ScopedNumberFormat {
 public:
  explicit ScopedNumberFormat(NumberFormat format) : previous_(CurrentNumberFormat()) {
    SetCurrentNumberFormat(std::move(format));
  }
  ~ScopedNumberFormat() { SetCurrentNumberFormat(*previous_); }
  ScopedNumberFormat(const ScopedNumberFormat&) = delete;
  ScopedNumberFormat& operator=(const ScopedNumberFormat&) = delete;

 private:
  std::shared_ptr<const NumberFormat> previous_;
};

enum class ParseStatus { Ok, BadFormat, Overflow };

// The outcome of TryParse: the status, and the value when it is Ok (else T{}).
//   if (auto r = TryParse<int>("42")) use(r.value);
template <class T>
struct ParseResult {
  ParseStatus status = ParseStatus::BadFormat;
  T value{};
  explicit operator bool() const noexcept { return status == ParseStatus::Ok; }
};

// The types TryParse and Parse read.
template <class T>
concept ParsableNumber = std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
    std::is_same_v<T, char16_t>;

// Reads `text` as T without throwing (defined for every ParsableNumber in
// numbers.cpp).
template <ParsableNumber T>
[[nodiscard]] ParseResult<T> TryParse(std::string_view text,
                                      const NumberFormat& format = NumberFormat::Invariant());

// The System name of each type, as overflow messages use it
// ("Int32", "Double", ...).
template <class T>
constexpr std::string_view RuntimeTypeName() {
  if constexpr (std::is_same_v<T, std::int8_t>) return "SByte";
  if constexpr (std::is_same_v<T, std::uint8_t>) return "Byte";
  if constexpr (std::is_same_v<T, std::int16_t>) return "Int16";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "UInt16";
  if constexpr (std::is_same_v<T, std::int32_t>) return "Int32";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "UInt32";
  if constexpr (std::is_same_v<T, std::int64_t>) return "Int64";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "UInt64";
  if constexpr (std::is_same_v<T, float>) return "Single";
  if constexpr (std::is_same_v<T, double>) return "Double";
  if constexpr (std::is_same_v<T, bool>) return "Boolean";
  if constexpr (std::is_same_v<T, char16_t>) return "Char";
}

// Throws the exception that `status` (not Ok) stands for when reading `text`
// as the type named `typeName`.
[[noreturn]] void ThrowParseFailure(ParseStatus status, std::string_view text,
                                    std::string_view typeName);

// Reads `text` as T or throws FormatException / OverflowException.
template <ParsableNumber T>
T Parse(std::string_view text, const NumberFormat& format = NumberFormat::Invariant()) {
  ParseResult<T> result = TryParse<T>(text, format);
  if (!result) ThrowParseFailure(result.status, text, RuntimeTypeName<T>());
  return result.value;
}

// Reads `text` as T with the current number format.
template <ParsableNumber T>
T ParseCurrent(std::string_view text) {
  return Parse<T>(text, *CurrentNumberFormat());
}

// The syntax of a decimal number, for the 128-bit decimal type to build its
// value from: value = (negative ? -1 : 1) * digits * 10^-scale.
//   ScanDecimal(" -1,000.50 ") == {negative: true, digits: "100050", scale: 2}
//   ScanDecimal("0.0")         == {negative: false, digits: "", scale: 1}
//   ScanDecimal("5-")          == {negative: true, digits: "5", scale: 0}
struct DecimalText {
  bool negative = false;
  // The integer and fraction digits without separators and without leading
  // zeros (empty for zero); trailing fraction zeros are kept, as they count
  // in the decimal's scale.
  std::string digits;
  // How many of `digits` (counting from the end) lie behind the decimal
  // separator; can exceed digits.size() for a value below 1 ("0.05": "5", 2).
  std::size_t scale = 0;
  bool operator==(const DecimalText&) const = default;
};

// Scans decimal text; BadFormat for the wrong form. Range and rounding are the
// decimal type's concern.
[[nodiscard]] ParseStatus TryScanDecimal(std::string_view text, DecimalText& out,
                                         const NumberFormat& format = NumberFormat::Invariant());
// The same, throwing FormatException.
DecimalText ScanDecimal(std::string_view text,
                        const NumberFormat& format = NumberFormat::Invariant());

}  // namespace Platform::Numbers
