// Enumerations: text forms and parsing by member name or number.
//
//   EnumParse(TypeOf<Suit>(), "Hearts")            // Suit::Hearts
//   EnumParse(TypeOf<Access>(), "Read, Write")     // Read | Write
//   EnumParse(TypeOf<Suit>(), " 7 ")               // the value 7, a member or not
//   EnumParse(TypeOf<Suit>(), "hearts")            // throws ArgumentException
//   EnumToString(Box(Access::Read | Access::Write))  // "Read, Write" (a flags enum)
//
// Member names compare exactly (case-sensitive); white space around names
// and numbers is ignored; names separated by commas combine with bitwise or.
//
// Thread-safety: safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

// The value of `enumType` named by `text`. Throws ArgumentException
// ("Requested value 'x' was not found.") for an unknown name or blank text,
// and OverflowException for a number outside the underlying type.
// REQUIRES: enumType.IsEnum().
BoxedValue EnumParse(TypeRef enumType, std::string_view text);

// The text form: the member's name; for a flags enumeration the names of the
// set members in ascending value order joined by ", "; the decimal number
// when no member (combination) matches.
std::string EnumToString(const BoxedValue& value);

// The bits of an enumeration (or integer) value, sign-extended to 64 bits.
std::uint64_t EnumBits(const BoxedValue& value);
// The value of `enumType` with these bits (truncated to its size).
BoxedValue EnumFromBits(TypeRef enumType, std::uint64_t bits);

}  // namespace Platform::Types
