// System.Decimal in the facility: the value type with its constructors and
// its operator methods, in this order (overload resolution sees them so):
// implicit conversions from the integer types and char, explicit ones from
// float and double and to every numeric type and char, the unary and binary
// arithmetic operators and the comparisons.
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/internal/builtin_registration.h"
#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types::internal {

namespace {

// Parameter names for the one-argument constructors and conversions.
const MethodOptions kValue{{"value"}};
const MethodOptions kOperands{{"d1", "d2"}};

// The comma fold registers one overload per T, from left to right, so the order of the template
// arguments is the order of registration. Each T must fit in long long: a std::uint64_t above
// INT64_MAX would turn negative in the cast, which is why that type is registered on its own.
template <class... T>
void ImplicitFrom(ClassBuilder<Decimal>& b) {
  (b.StaticMethod(
       "op_Implicit", [](T value) { return Decimal(static_cast<long long>(value)); }, kValue),
   ...);
}

// These overloads all take a Decimal and differ only in their return type. ToInteger drops the
// fraction and then checks the range, so for a byte 255.99 gives 255 and 256 throws
// OverflowException.
template <class... T>
void ExplicitTo(ClassBuilder<Decimal>& b) {
  (b.StaticMethod(
       "op_Explicit", [](Decimal value) { return value.ToInteger<T>(); }, kValue),
   ...);
}

void Operators(ClassBuilder<Decimal>& b) {
  b.StaticMethod("op_UnaryPlus", [](Decimal d) { return d; }, {{"d"}})
      .StaticMethod("op_UnaryNegation", [](Decimal d) { return -d; }, {{"d"}})
      .StaticMethod("op_Increment", [](Decimal d) { return d + Decimal(1); }, {{"d"}})
      .StaticMethod("op_Decrement", [](Decimal d) { return d - Decimal(1); }, {{"d"}})
      .StaticMethod(
          "op_Addition", [](Decimal a, Decimal c) { return a + c; }, kOperands)
      .StaticMethod(
          "op_Subtraction", [](Decimal a, Decimal c) { return a - c; }, kOperands)
      .StaticMethod(
          "op_Multiply", [](Decimal a, Decimal c) { return a * c; }, kOperands)
      .StaticMethod(
          "op_Division", [](Decimal a, Decimal c) { return a / c; }, kOperands)
      .StaticMethod(
          "op_Modulus", [](Decimal a, Decimal c) { return a % c; }, kOperands)
      .StaticMethod(
          "op_Equality", [](Decimal a, Decimal c) { return a == c; }, kOperands)
      .StaticMethod(
          "op_Inequality", [](Decimal a, Decimal c) { return a != c; }, kOperands)
      .StaticMethod(
          "op_LessThan", [](Decimal a, Decimal c) { return a < c; }, kOperands)
      .StaticMethod(
          "op_LessThanOrEqual", [](Decimal a, Decimal c) { return a <= c; }, kOperands)
      .StaticMethod(
          "op_GreaterThan", [](Decimal a, Decimal c) { return a > c; }, kOperands)
      .StaticMethod(
          "op_GreaterThanOrEqual", [](Decimal a, Decimal c) { return a >= c; }, kOperands);
}

}  // namespace

// Creates the type entry, binds the C++ class to it, adds the members through the builder and
// finally stores the finished type in the core table. Members are added in the order of the calls,
// so moving a call changes the order that overload resolution sees.
void RegisterDecimalType(AssemblyData& system) {
  TypeData& data = NewType(system, TypeKind::ValueType, "System.Decimal");
  // Inline storage of sizeof(Decimal) bytes is what lets the text form below read the boxed
  // address as a Decimal.
  BindCpp(data, typeid(Decimal), CppSlot<Decimal>::data, StorageMode::Inline, sizeof(Decimal),
          DefaultOps<Decimal>());
  ClassBuilder<Decimal> b(data);
  b.Sealed()
      .TextForm(
          [](const BoxedValue& v) { return static_cast<const Decimal*>(v.Address())->ToString(); })
      .DefaultValue(Box(Decimal()));
  // Float has its own overload because widening it to double would expose binary noise: 0.1f
  // rounded to 15 digits is 0.100000001490116, whereas FromFloat gives 0.1.
  b.Constructor([](int v) { return Decimal(v); }, kValue)
      .Constructor([](unsigned v) { return Decimal(v); }, kValue)
      .Constructor([](std::int64_t v) { return Decimal(v); }, kValue)
      .Constructor([](std::uint64_t v) { return Decimal(v); }, kValue)
      .Constructor([](float v) { return Decimal::FromFloat(v); }, kValue)
      .Constructor([](double v) { return Decimal::FromDouble(v); }, kValue)
      .Constructor(
          [](int lo, int mid, int hi, bool negative, std::uint8_t scale) {
            // The signed parts are raw 32-bit patterns, so each goes through std::uint32_t before
            // it is widened. With lo = -1 and mid = 1 the low half is 0x1FFFFFFFF; sign extension
            // of lo would instead set all the upper bits and wipe out mid. FromParts rejects a
            // scale above 28.
            return Decimal::FromParts((std::uint64_t(std::uint32_t(mid)) << 32) | std::uint32_t(lo),
                                      std::uint32_t(hi), negative, scale);
          },
          {{"lo", "mid", "hi", "isNegative", "scale"}});
  ImplicitFrom<std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, char16_t, int>(b);
  b.StaticMethod(
       "op_Implicit", [](unsigned v) { return Decimal(v); }, kValue)
      .StaticMethod(
          "op_Implicit", [](std::int64_t v) { return Decimal(v); }, kValue)
      .StaticMethod(
          "op_Implicit", [](std::uint64_t v) { return Decimal(v); }, kValue)
      .StaticMethod(
          "op_Explicit", [](float v) { return Decimal::FromFloat(v); }, kValue)
      .StaticMethod(
          "op_Explicit", [](double v) { return Decimal::FromDouble(v); }, kValue);
  // The order differs from the implicit list: char16_t comes before the 16-bit integers here.
  ExplicitTo<std::uint8_t, std::int8_t, char16_t, std::int16_t, std::uint16_t, int, unsigned,
             std::int64_t, std::uint64_t>(b);
  // Neither conversion can overflow, since the largest Decimal, about 7.9e28, is well inside the
  // range of float.
  b.StaticMethod(
       "op_Explicit", [](Decimal v) { return v.ToFloat(); }, kValue)
      .StaticMethod(
          "op_Explicit", [](Decimal v) { return v.ToDouble(); }, kValue);
  Operators(b);
  MutableCore().decimal = b.Type();
}

}  // namespace Platform::Types::internal
