/*
 * Tests callables from type to call: a constructed Func`3 and a custom handler type are given C++
 * lambdas and called through DynamicInvoke. The cases also cover wrong arguments, failures inside
 * the function and types that cannot have callable values.
 */
#include "clientcore/platform/types/callable.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/testing/fresh_assembly.h"

namespace Platform::Types {
namespace {

TEST(CallableTest, BuiltInCallableTypesInvokeDynamically) {
  const BuiltinTypes& b = Builtins();
  // Index 2 is Func`3, so the first two int arguments are inputs and the third is the result.
  TypeRef adder = b.funcs[2].MakeGenericType({TypeOf<int>(), TypeOf<int>(), TypeOf<int>()});
  EXPECT_EQ(adder.GetBaseType(), b.multicastDelegate);
  EXPECT_TRUE(b.delegate.IsAssignableFrom(adder));
  EXPECT_TRUE(b.delegate.IsAbstract() && b.multicastDelegate.IsAbstract());
  EXPECT_FALSE(adder.IsAbstract());
  EXPECT_EQ(b.funcs[2].GetGenericArguments()[2].GetName(), "TResult");
  BoxedValue add = MakeCallable(adder, [](std::span<const BoxedValue> a) {
    return Box(Unbox<int>(a[0]) + Unbox<int>(a[1]));
  });
  EXPECT_EQ(Unbox<int>(DynamicInvoke(add, {Box(2), Box(3)})), 5);
  // One argument is too few for two parameters; the next line has the right count but a string
  // where an int belongs.
  EXPECT_THROW(DynamicInvoke(add, {Box(2)}), ArgumentException);
  EXPECT_THROW(DynamicInvoke(add, {Box(2), Box("x")}), ArgumentException);
  EXPECT_EQ(adder.GetDeclaredMethods()[0].ToString(), "Int32 Invoke(Int32, Int32)");
}

TEST(CallableTest, FailuresAreWrappedAndCustomTypesRegister) {
  AssemblyBuilder game = Testing::FreshAssembly("CallableTest.Game");
  TypeRef handler = RegisterCallableType(game, "Game.Handler", TypeOf<void>(),
                                         {{.name = "message", .type = TypeOf<std::string>()}});
  EXPECT_EQ(handler.GetBaseType(), Builtins().multicastDelegate);
  EXPECT_TRUE(handler.IsSealed());
  BoxedValue failing = MakeCallable(handler, [](std::span<const BoxedValue>) -> BoxedValue {
    throw InvalidOperationException("boom");
  });
  try {
    DynamicInvoke(failing, {Box("hi")});
    FAIL();
  } catch (const TargetInvocationException& e) {
    // The wrapper keeps the original failure as an exception_ptr, so it must be rethrown to check
    // its type.
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), InvalidOperationException);
  }
  // Delegate is refused for being abstract, Int32 for not being callable.
  EXPECT_THROW(MakeCallable(Builtins().delegate, {}), ArgumentException);
  EXPECT_THROW(MakeCallable(TypeOf<int>(), {}), ArgumentException);
}

}  // namespace
}  // namespace Platform::Types
