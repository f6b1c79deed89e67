/*
 * Converts enumeration values between boxed form, text and a common 64-bit pattern. Parsing trims
 * the text, tries it as a number and otherwise combines comma-separated member names, then boxes
 * the resulting bits. Formatting goes the other way: it reads the bits, looks for an exact member,
 * then for a flags combination, and falls back to the number. Both directions rely on signed
 * values being sign-extended to 64 bits, so that member bits and value bits can be compared
 * directly.
 */
#include "clientcore/platform/types/enums.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/numbers.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types {

namespace {

// Expects an enumeration, as it asks for the underlying type; EnumBits tests plain integers by
// their own name.
bool IsSignedUnderlying(TypeRef type) {
  std::string_view name = type.GetEnumUnderlyingType().GetFullName();
  return name == "System.SByte" || name == "System.Int16" || name == "System.Int32" ||
         name == "System.Int64";
}

// Shifts the value's top bit up to bit 63 and back down, which fills the upper bits with the sign
// or with zeros. For size 1, 0xFC becomes -4 when signed and stays 252 when unsigned. The size
// must be at least 1, because a shift by 64 is undefined.
std::uint64_t Truncate(std::uint64_t bits, std::size_t size, bool isSigned) {
  if (size >= 8) return bits;
  const unsigned shift = unsigned(64 - 8 * size);
  return isSigned ? std::uint64_t(std::int64_t(bits << shift) >> shift) : (bits << shift) >> shift;
}

std::string NumberText(std::uint64_t bits, bool isSigned) {
  return isSigned ? std::to_string(std::int64_t(bits)) : std::to_string(bits);
}

// A decimal integer in the underlying type's range; nullopt when the text is
// no integer at all. Out of range is an overflow.
std::optional<std::uint64_t> ParseNumber(std::string_view text, TypeRef enumType) {
  const bool isSigned = IsSignedUnderlying(enumType);
  const unsigned bits = 8 * unsigned(enumType.Data()->inlineSize);
  // Reads the first character unchecked, so the text must not be empty; EnumParse rejects blank
  // text first.
  const bool negative = text[0] == '-';
  // std::from_chars takes no plus sign, and no minus sign for an unsigned target, so the sign is
  // removed here and applied at the end.
  std::string_view magnitude = text.substr(negative || text[0] == '+' ? 1 : 0);
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), value);
  // Tested before the range: on overflow from_chars still moves past all the digits, so a long
  // number reaches the overflow check, while "7x" or "-x" is reported as no number.
  if (magnitude.empty() || end != magnitude.data() + magnitude.size()) return std::nullopt;
  // The 64-bit unsigned case is separate because shifting by the full width is undefined.
  const std::uint64_t maxPositive =
      isSigned ? (std::uint64_t(1) << (bits - 1)) - 1
               : (bits >= 64 ? UINT64_MAX : (std::uint64_t(1) << bits) - 1);
  // For a 32-bit signed type this allows 2147483647, or 2147483648 after a minus. An unsigned type
  // allows only zero after a minus.
  const std::uint64_t limit = negative ? (isSigned ? maxPositive + 1 : 0) : maxPositive;
  if (error == std::errc::result_out_of_range || value > limit)
    Numbers::ThrowParseFailure(Numbers::ParseStatus::Overflow, text,
                               enumType.GetEnumUnderlyingType().GetName());
  return negative ? std::uint64_t(0) - value : value;
}

const EnumMember* FindMember(TypeRef enumType, std::string_view name) {
  for (const EnumMember& m : enumType.GetEnumMembers())
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace

std::uint64_t EnumBits(const BoxedValue& value) {
  const internal::TypeData& type = *value.Type().Data();
  std::uint64_t bits = 0;
  // Fills the low-order bytes of a zeroed word, which depends on a little-endian platform.
  std::memcpy(&bits, value.Address(), std::min<std::size_t>(type.inlineSize, 8));
  TypeRef t = value.Type();
  bool isSigned = t.IsEnum()
                      ? IsSignedUnderlying(t)
                      : (t.GetFullName() == "System.SByte" || t.GetFullName() == "System.Int16" ||
                         t.GetFullName() == "System.Int32" || t.GetFullName() == "System.Int64");
  return Truncate(bits, type.inlineSize, isSigned);
}

BoxedValue EnumFromBits(TypeRef enumType, std::uint64_t bits) {
  // Passes the start of the word with the type's size, so on a little-endian platform the low
  // bytes form the value.
  return BoxedValue::FromInline(enumType, &bits, enumType.Data()->inlineSize);
}

BoxedValue EnumParse(TypeRef enumType, std::string_view text) {
  std::string_view trimmed = Text::Trim(text);
  if (trimmed.empty())
    throw ArgumentException("Must specify valid information for parsing in the string.");
  // Text that starts like a number but is not one falls through to the name lookup.
  if (std::isdigit(static_cast<unsigned char>(trimmed[0])) || trimmed[0] == '-' ||
      trimmed[0] == '+')
    if (std::optional<std::uint64_t> number = ParseNumber(trimmed, enumType))
      return EnumFromBits(enumType, *number);
  std::uint64_t bits = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = trimmed.find(',', start);
    // Without a further comma the count is huge and substr clamps it to the rest of the text.
    // After a trailing comma the piece is empty, and the lookup fails on it.
    std::string_view name = Text::Trim(trimmed.substr(start, comma - start));
    const EnumMember* member = FindMember(enumType, name);
    if (!member)
      throw ArgumentException("Requested value '" + std::string(text) + "' was not found.");
    bits |= member->bits;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return EnumFromBits(enumType, bits);
}

std::string EnumToString(const BoxedValue& value) {
  TypeRef type = value.Type();
  const std::uint64_t bits = EnumBits(value);
  std::span<const EnumMember> members = type.GetEnumMembers();
  // When members share a value, the first in the list gives the name.
  for (const EnumMember& m : members)
    if (m.bits == bits) return m.name;
  const bool isSigned = IsSignedUnderlying(type);
  if (!type.IsFlagsEnum() || bits == 0) return NumberText(bits, isSigned);
  // Largest members first, so composite members win over their parts.
  std::vector<const EnumMember*> sorted;
  // A zero member would pass the mask test below for any value, so it is left out.
  for (const EnumMember& m : members)
    if (m.bits != 0) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](auto* a, auto* b) { return a->bits > b->bits; });
  std::uint64_t rest = bits;
  std::vector<const EnumMember*> used;
  // Each match removes its bits, so its parts cannot match again. For 7 with members 4, 3, 2 and
  // 1, the 4 and the 3 are taken and nothing remains for 2 and 1.
  for (const EnumMember* m : sorted)
    if ((rest & m->bits) == m->bits) {
      rest &= ~m->bits;
      used.push_back(m);
    }
  // A partial match is discarded: with those members, 9 prints as "9", not as a name plus a
  // remainder.
  if (rest != 0) return NumberText(bits, isSigned);
  std::string out;
  // Matches were gathered from largest to smallest, so walking backwards gives ascending order.
  for (auto it = used.rbegin(); it != used.rend(); ++it)
    out += (out.empty() ? "" : ", ") + (*it)->name;
  return out;
}

}  // namespace Platform::Types
