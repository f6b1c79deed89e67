#include "clientcore/parser/grammar/binary_operator_data.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/grammar/dynamic_binary_operator.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/callable.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Grammar {
namespace {

using Platform::Types::Box;
using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::Decimal;
using Platform::Types::MethodInfo;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;

// The first static method or constructor of `type` named `name` with `count`
// parameters.
MethodInfo MethodOf(TypeRef type, std::string_view name, std::size_t count) {
  for (const MethodInfo& m : type.GetDeclaredMethods())
    if (m.IsStatic() && m.Name() == name && m.GetParameters().size() == count) return m;
  for (const MethodInfo& m : type.GetConstructors())
    if (m.Name() == name && m.GetParameters().size() == count) return m;
  ADD_FAILURE() << "no " << name;
  return {};
}

TEST(BinaryOperatorDataTest, TakesItsTypesFromTheMethod) {
  const TypeRef decimal = TypeOf<Decimal>();
  const BinaryOperatorData plus(MethodOf(decimal, "op_Addition", 2));
  EXPECT_EQ(plus.LArg(), decimal);
  EXPECT_EQ(plus.RArg(), decimal);
  EXPECT_EQ(plus.Ret(), decimal);
  EXPECT_EQ(plus.Invoke(Box(Decimal::Parse("1.5")), Box(Decimal(2))).ToString(), "3.5");

  Engine::RegisterEngineTypes();
  const TypeRef vec3 = TypeOf<Engine::Vec3>();
  const BinaryOperatorData scale(MethodOf(vec3, "op_Multiply", 2));  // (Vec3, float) first
  EXPECT_EQ(scale.LArg(), vec3);
  EXPECT_EQ(scale.RArg(), TypeOf<float>());
  EXPECT_EQ(scale.Ret(), vec3);
}

TEST(BinaryOperatorDataTest, RefusesMethodsWithoutExactlyTwoParameters) {
  const TypeRef decimal = TypeOf<Decimal>();
  struct Case {
    MethodInfo method;
    const char* message;
  } cases[] = {
      {MethodOf(decimal, "op_UnaryNegation", 1),
       "Cannot create a binary operator from a method with 1 parameters"},
      {MethodOf(decimal, ".ctor", 5),  // lo, mid, hi, isNegative, scale
       "Cannot create a binary operator from a method with 5 parameters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      BinaryOperatorData data(c.method);
      ADD_FAILURE() << "accepted " << c.method.ToString();
    } catch (const Platform::ArgumentException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(BinaryOperatorDataTest, MethodFailureArrivesWrappedWithItsOwnError) {
  const BinaryOperatorData divide(MethodOf(TypeOf<Decimal>(), "op_Division", 2));
  try {
    divide.Invoke(Box(Decimal(1)), Box(Decimal(0)));
    FAIL() << "no error";
  } catch (const Platform::TargetInvocationException& e) {
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), Platform::DivideByZeroException);
  }
  // Operands of the wrong type are the caller's error, not the method's.
  EXPECT_THROW(divide.Invoke(Box(1), Box(Decimal(1))), Platform::ArgumentException);
}

BoxedValue Concatenation(bool failing) {
  const TypeRef text = TypeOf<std::string>();
  const TypeRef func = Builtins().funcs[2].MakeGenericType({text, text, text});
  return Platform::Types::MakeCallable(func, [failing](std::span<const BoxedValue> args) {
    if (failing) throw Platform::InvalidOperationException("no concatenation today");
    return Box(Unbox<std::string>(args[0]) + Unbox<std::string>(args[1]));
  });
}

TEST(DynamicBinaryOperatorTest, KeepsItsTypesAndInvokesTheCallable) {
  const TypeRef text = TypeOf<std::string>();
  const TypeRef number = TypeOf<int>();
  // The types are stored as given, in the order left, right, result.
  const DynamicBinaryOperator concat(Concatenation(false), text, number, TypeOf<bool>());
  EXPECT_EQ(concat.LArg(), text);
  EXPECT_EQ(concat.RArg(), number);
  EXPECT_EQ(concat.Ret(), TypeOf<bool>());
  EXPECT_EQ(Unbox<std::string>(concat.Invoke(Box(std::string("ab")), Box(std::string("cd")))),
            "abcd");
}

TEST(DynamicBinaryOperatorTest, FailuresOfTheCallableAndOfItsArguments) {
  const TypeRef text = TypeOf<std::string>();
  const DynamicBinaryOperator failing(Concatenation(true), text, text, text);
  try {
    failing.Invoke(Box(std::string("a")), Box(std::string("b")));
    FAIL() << "no error";
  } catch (const Platform::TargetInvocationException& e) {
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), Platform::InvalidOperationException);
  }
  const DynamicBinaryOperator concat(Concatenation(false), text, text, text);
  EXPECT_THROW(concat.Invoke(Box(1), Box(std::string("b"))), Platform::ArgumentException);
  const DynamicBinaryOperator none(BoxedValue(), text, text, text);
  EXPECT_THROW(none.Invoke(Box(std::string("a")), Box(std::string("b"))),
               Platform::NullReferenceException);
}

}  // namespace
}  // namespace UnitTest::Grammar
