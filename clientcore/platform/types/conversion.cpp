/*
 * Converts boxed values between types in two ways. ChangeType reads the source once into a Scalar,
 * then picks the target from a fixed type list and converts with rounding and range checks, so a
 * value that does not fit throws. PrepareConversion looks only at the two types, chooses a rule
 * and returns a function that applies it to later values; its numeric rule truncates and wraps
 * instead of throwing. The two paths share the integer type tests and EnumBits, which reads plain
 * integers as well as enumerations.
 */
#include "clientcore/platform/types/conversion.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/numbers.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/enums.h"
#include "clientcore/platform/types/internal/type_data.h"
#include "clientcore/platform/types/method_info.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {

namespace {

// A convertible value, read once from its box.
using Scalar =
    std::variant<bool, char16_t, std::int64_t, std::uint64_t, double, Decimal, std::string>;

// Being noreturn lets the visitors below call it in a branch that has no value to return.
[[noreturn]] void ThrowInvalidCast(TypeRef from, TypeRef to) {
  throw InvalidCastException("Invalid cast from '" + std::string(from.GetFullName()) + "' to '" +
                             std::string(to.GetFullName()) + "'.");
}

template <class T>
[[noreturn]] void ThrowOverflow() {
  // Char is named by hand here, while the other targets take their name from RuntimeTypeName.
  if constexpr (std::is_same_v<T, char16_t>)
    Numbers::ThrowParseFailure(Numbers::ParseStatus::Overflow, "", "Char");
  else
    Numbers::ThrowParseFailure(Numbers::ParseStatus::Overflow, "", Numbers::RuntimeTypeName<T>());
}

// The fold compares the type with each T in turn and stops at the first match.
template <class... T>
bool IsOneOf(TypeRef type) {
  return ((type == TypeOf<T>()) || ...);
}

bool IsSignedInteger(TypeRef t) {
  return IsOneOf<std::int8_t, std::int16_t, std::int32_t, std::int64_t>(t);
}
bool IsUnsignedInteger(TypeRef t) {
  return IsOneOf<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t>(t);
}

// Widens the source to one of seven kinds so that the converters need no case for each integer
// width. Gives nullopt for a type that is not convertible, which ChangeType turns into an
// exception.
std::optional<Scalar> Read(const BoxedValue& v) {
  TypeRef t = v.Type();
  if (t == TypeOf<bool>()) return Unbox<bool>(v);
  if (t == TypeOf<char16_t>()) return Unbox<char16_t>(v);
  // The underlying type decides how the raw bits are read: the same 64 bits are a large number for
  // an unsigned enumeration and may be negative for a signed one.
  if (t.IsEnum()) {
    const std::uint64_t bits = EnumBits(v);
    if (IsUnsignedInteger(t.GetEnumUnderlyingType())) return bits;
    return std::int64_t(bits);
  }
  if (IsSignedInteger(t)) return std::int64_t(EnumBits(v));
  if (IsUnsignedInteger(t)) return EnumBits(v);
  // Widening is exact, but it hides that the source was a float. ToDecimal therefore looks at the
  // original type again.
  if (t == TypeOf<float>()) return double(Unbox<float>(v));
  if (t == TypeOf<double>()) return Unbox<double>(v);
  if (t == TypeOf<Decimal>()) return Unbox<Decimal>(v);
  if (t == TypeOf<std::string>()) return *static_cast<const std::string*>(v.Address());
  return std::nullopt;
}

// Whole numbers in range, as a (sign, magnitude) pair checked against T.
template <class T>
T CheckedInteger(bool negative, std::uint64_t magnitude) {
  using Limits = std::numeric_limits<T>;
  if (negative) {
    // The largest magnitude a negative value may have. For int8 it is -(-128 + 1) + 1 = 128;
    // adding 1 before negating avoids overflow at the minimum. For unsigned types it is 0, so -1
    // throws.
    const std::uint64_t limit = std::is_signed_v<T> ? std::uint64_t(-(Limits::min() + 1)) + 1 : 0;
    if (magnitude > limit) ThrowOverflow<T>();
    // Unsigned negation wraps, so magnitude 128 becomes the bits of -128 without signed overflow.
    return T(std::int64_t(0 - magnitude));
  }
  if (magnitude > std::uint64_t(Limits::max())) ThrowOverflow<T>();
  return T(magnitude);
}

// Brings each source kind to a sign and magnitude for CheckedInteger, except bool, Decimal and
// text, which take their own routes. T may also be char16_t, and then bool, floating and Decimal
// sources are refused.
template <class T>
T ToInteger(const Scalar& s, TypeRef from, TypeRef to) {
  return std::visit(
      [&](const auto& v) -> T {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          if constexpr (std::is_same_v<T, char16_t>) ThrowInvalidCast(from, to);
          return T(v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, char16_t>) {
          return CheckedInteger<T>(false, v);
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          // Negating as unsigned gives the right magnitude even for the lowest int64, whose
          // positive counterpart does not fit in int64.
          return CheckedInteger<T>(v < 0, v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v));
        } else if constexpr (std::is_same_v<V, std::uint64_t>) {
          return CheckedInteger<T>(false, v);
        } else if constexpr (std::is_same_v<V, double>) {
          if constexpr (std::is_same_v<T, char16_t>) ThrowInvalidCast(from, to);
          // Rounding comes before the range check, so 255.4 fits a byte as 255 while 255.5 becomes
          // 256 and throws.
          const double rounded = std::nearbyint(v);  // halves to even
          // The bound is 2^64. The test is written negated so that NaN, which fails every
          // comparison, throws too; the cast to uint64 below is undefined for such values.
          if (!(std::fabs(rounded) < 18446744073709551616.0)) ThrowOverflow<T>();
          return CheckedInteger<T>(rounded < 0, std::uint64_t(std::fabs(rounded)));
        } else if constexpr (std::is_same_v<V, Decimal>) {
          if constexpr (std::is_same_v<T, char16_t>) ThrowInvalidCast(from, to);
          return v.RoundToInteger().template ToInteger<T>();
        } else {
          if constexpr (std::is_same_v<T, char16_t>) return Numbers::ParseCurrent<char16_t>(v);
          return Numbers::ParseCurrent<T>(v);
        }
      },
      s);
}

double ToDouble(const Scalar& s, TypeRef from, TypeRef to) {
  return std::visit(
      [&](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        // A char converts to and from integers only, so floating targets refuse it, as ToDecimal
        // and ToBool do.
        if constexpr (std::is_same_v<V, char16_t>) ThrowInvalidCast(from, to);
        if constexpr (std::is_same_v<V, Decimal>) return v.ToDouble();
        // Text meant for float is parsed as float. Parsing it as double and narrowing afterwards
        // would round twice and could give a neighbouring value.
        if constexpr (std::is_same_v<V, std::string>)
          return to == TypeOf<float>() ? Numbers::ParseCurrent<float>(v)
                                       : Numbers::ParseCurrent<double>(v);
        if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, char16_t>) return double(v);
        return 0;
      },
      s);
}

Decimal ToDecimal(const Scalar& s, TypeRef from, TypeRef to) {
  return std::visit(
      [&](const auto& v) -> Decimal {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, char16_t>) ThrowInvalidCast(from, to);
        if constexpr (std::is_same_v<V, bool>) return Decimal(v ? 1 : 0);
        if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, std::uint64_t>)
          return Decimal(v);
        // A float keeps 7 significant digits and a double 15. The float 0.1 held as a double would
        // otherwise come out as 0.100000001490116.
        if constexpr (std::is_same_v<V, double>)
          return from == TypeOf<float>() ? Decimal::FromFloat(float(v)) : Decimal::FromDouble(v);
        if constexpr (std::is_same_v<V, Decimal>) return v;
        if constexpr (std::is_same_v<V, std::string>)
          return Decimal::Parse(v, *Numbers::CurrentNumberFormat());
        return Decimal();
      },
      s);
}

bool ToBool(const Scalar& s, TypeRef from, TypeRef to) {
  return std::visit(
      [&](const auto& v) -> bool {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, char16_t>) ThrowInvalidCast(from, to);
        if constexpr (std::is_same_v<V, Decimal>) return !v.IsZero();
        if constexpr (std::is_same_v<V, std::string>) return Numbers::ParseCurrent<bool>(v);
        // Any non-zero number is true, and so is NaN, because it compares unequal to 0.
        if constexpr (std::is_arithmetic_v<V>) return v != 0;
        return false;
      },
      s);
}

// T is the compile-time twin of the target type and selects the converter. The integral branch
// also takes char16_t.
template <class T>
BoxedValue ConvertScalar(const Scalar& s, TypeRef from, TypeRef to) {
  if constexpr (std::is_same_v<T, bool>) return Box(ToBool(s, from, to));
  if constexpr (std::is_same_v<T, float>) return Box(float(ToDouble(s, from, to)));
  if constexpr (std::is_same_v<T, double>) return Box(ToDouble(s, from, to));
  if constexpr (std::is_same_v<T, Decimal>) return Box(ToDecimal(s, from, to));
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    return Box(ToInteger<T>(s, from, to));
  return {};
}

template <class... T>
std::optional<BoxedValue> ConvertToOneOf(const Scalar& s, TypeRef from, TypeRef to) {
  // Stays empty when the target is none of the listed types. Once it is filled, the remaining
  // types in the fold are skipped.
  std::optional<BoxedValue> out;
  ((to == TypeOf<T>() && !out ? (out = ConvertScalar<T>(s, from, to), 0) : 0), ...);
  return out;
}

}  // namespace

// The order of the checks matters: null is settled before the type is read, and an identical type
// returns before Read can reject it. A source that Read does not know throws even when the target
// is object.
BoxedValue ChangeType(const BoxedValue& value, TypeRef target) {
  if (!target) throw ArgumentNullException("Value cannot be null. (Parameter 'conversionType')");
  if (!value.HasValue()) {
    if (target.IsValueType() && !target.IsNullableValue())
      throw InvalidCastException("Null object cannot be converted to a value type.");
    return {};
  }
  TypeRef from = value.Type();
  if (from == target) return value;
  std::optional<Scalar> scalar = Read(value);
  if (!scalar) throw InvalidCastException("Object must implement IConvertible.");
  if (target == Builtins().object) return value;
  if (target == TypeOf<std::string>()) return Box(value.ToString());
  std::optional<BoxedValue> out =
      ConvertToOneOf<bool, char16_t, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                     std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                     Decimal>(*scalar, from, target);
  // Reached for targets outside the list, such as a vector or an enumeration other than the
  // source's own type.
  if (!out) ThrowInvalidCast(from, target);
  return *out;
}

namespace {

// Bool is left out, so it has no numeric cast here. Char and enumerations count as numbers.
bool IsNumericLike(TypeRef t) { return (t.IsPrimitive() && t != TypeOf<bool>()) || t.IsEnum(); }

// A cast between numeric kinds: truncation toward zero and modular wrapping,
// as an unchecked cast has it.
BoxedValue NumericCast(const BoxedValue& value, TypeRef to) {
  TypeRef from = value.Type();
  // Casts to the underlying type first, so wrapping happens at that width, then puts the bits
  // under the enumeration type.
  if (to.IsEnum()) {
    const BoxedValue bits = NumericCast(value, to.GetEnumUnderlyingType());
    return EnumFromBits(to, EnumBits(bits));
  }
  if (to == TypeOf<float>() || to == TypeOf<double>()) {
    // Unsigned sources and char use the bits as they are; the others are read as signed, so that
    // -1 gives -1.0 and not a value near 2^64.
    double d = from == TypeOf<float>()    ? Unbox<float>(value)
               : from == TypeOf<double>() ? Unbox<double>(value)
               : IsUnsignedInteger(from.IsEnum() ? from.GetEnumUnderlyingType() : from) ||
                       from == TypeOf<char16_t>()
                   ? double(EnumBits(value))
                   : double(std::int64_t(EnumBits(value)));
    return to == TypeOf<float>() ? Box(float(d)) : Box(d);
  }
  std::uint64_t bits;
  if (from == TypeOf<float>() || from == TypeOf<double>()) {
    const double d = from == TypeOf<float>() ? Unbox<float>(value) : Unbox<double>(value);
    // Casting a floating value outside the integer's range is undefined in C++, so NaN and such
    // values get a fixed pattern with only the top bit set. In range, negatives pass through int64
    // to keep their sign bits: 300.7 gives 300, whose low byte is 44.
    if (std::isnan(d) || d >= 18446744073709551616.0 || d <= -9223372036854775809.0)
      bits = std::uint64_t(1) << 63;
    else
      bits = d < 0 ? std::uint64_t(std::int64_t(d)) : std::uint64_t(d);
  } else {
    bits = EnumBits(value);
  }
  return BoxedValue::FromInline(to, &bits, internal::DataOf(to).inlineSize);  // keeps the low bytes
}

// A user-defined conversion operator: on `to` itself, then on `from` or its
// bases, taking `from` and returning `to`.
MethodInfo FindConversionOperator(TypeRef from, TypeRef to) {
  // The parameter may be a base of the source type, and the returned type may be derived from the
  // target.
  auto fits = [&](const MethodInfo& m) {
    return (m.Name() == "op_Implicit" || m.Name() == "op_Explicit") &&
           m.GetParameters().size() == 1 && m.GetParameters()[0].type.IsAssignableFrom(from) &&
           to.IsAssignableFrom(m.ReturnType());
  };
  // The first match wins, in the order GetMethods lists them; implicit operators get no preference
  // over explicit ones.
  for (const MethodInfo& m : to.GetMethods(BindingFlags::Public | BindingFlags::Static))
    if (fits(m)) return m;
  for (const MethodInfo& m : from.GetMethods(BindingFlags::Public | BindingFlags::Static |
                                             BindingFlags::FlattenHierarchy))
    if (fits(m)) return m;
  // An empty MethodInfo tests false, which tells the caller to try the next rule.
  return MethodInfo();
}

}  // namespace

// Tries the rules from cheapest to last resort: assignable types, unwrapping a nullable, a
// user-defined operator, then a numeric cast. The returned functions capture what they need by
// value, so they may outlive this call.
Conversion PrepareConversion(TypeRef from, TypeRef to) {
  if (!from || !to) throw ArgumentNullException("Value cannot be null. (Parameter 'type')");
  if (to.IsAssignableFrom(from)) return [](const BoxedValue& v) { return v; };
  if (from.IsNullableValue() && from.GetGenericArguments()[0] == to)
    return [](const BoxedValue& v) {
      if (!v.HasValue()) throw InvalidOperationException("Nullable object must have a value.");
      return v;
    };
  if (MethodInfo op = FindConversionOperator(from, to))
    return [op](const BoxedValue& v) {
      try {
        return op.Invoke(BoxedValue(), {v});
      } catch (const TargetInvocationException& e) {
        // Invoke wraps what the operator threw. Rethrowing the inner exception lets a caller
        // catch, say, OverflowException directly.
        if (e.InnerException()) std::rethrow_exception(e.InnerException());
        throw;
      }
    };
  if (IsNumericLike(from) && IsNumericLike(to))
    return [to](const BoxedValue& v) { return NumericCast(v, to); };
  // Thrown while preparing, before any value is supplied.
  throw InvalidOperationException("No coercion operator is defined between types '" +
                                  from.ToString() + "' and '" + to.ToString() + "'.");
}

}  // namespace Platform::Types
