// Value conversions between the built-in types.
//
// ChangeType is the standard conversion between the built-in convertible
// kinds: bool, char, the integer types, float, double, decimal, text (and
// enumerations as their numbers):
//
//   ChangeType(Box(std::string("12")), TypeOf<int>())  // 12 (current number format)
//   ChangeType(Box(2.5), TypeOf<int>())                // 2 (halves to even)
//   ChangeType(Box(300), TypeOf<std::uint8_t>())        // throws OverflowException
//   ChangeType(Box(true), TypeOf<char16_t>())           // throws InvalidCastException
//   ChangeType(Box(std::string("x")), TypeOf<int>())    // throws FormatException
//
// PrepareConversion makes, once, the conversion a compiled cast expression
// would perform: a reference or boxing conversion, a user-defined
// op_Implicit/op_Explicit declared on either type, or a built-in numeric
// conversion (unchecked: truncating and wrapping, as a cast does):
//
//   PrepareConversion(TypeOf<int>(), TypeOf<Decimal>())(Box(3))  // decimal 3
//   PrepareConversion(TypeOf<double>(), TypeOf<std::uint8_t>())(Box(300.7))  // 44
//
// Thread-safety: safe from any thread; prepared conversions are immutable.
#pragma once

#include <functional>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

// Converts `value` to `target`. A value already of `target` comes back as it
// is; null gives null for reference targets and InvalidCastException for
// value types. Kinds without a conversion throw InvalidCastException
// ("Invalid cast from 'System.Boolean' to 'System.Char'."); bad text throws
// FormatException and out-of-range values OverflowException.
BoxedValue ChangeType(const BoxedValue& value, TypeRef target);

using Conversion = std::function<BoxedValue(const BoxedValue&)>;

// The conversion from `from` to `to`, or InvalidOperationException ("No
// coercion operator is defined between types 'A' and 'B'."). Errors of a
// conversion operator reach the caller as the operator raised them.
Conversion PrepareConversion(TypeRef from, TypeRef to);

}  // namespace Platform::Types
