// Callables: values of the callable (delegate) types.
//
// System.Delegate and System.MulticastDelegate are the abstract base callable
// types; every callable type derives from MulticastDelegate, is sealed, and
// declares an instance method "Invoke" with its signature. Built in are
// System.Action, Action`1..4 and Func`1..5 (the last argument is the result);
// game code adds its own with RegisterCallableType.
//
//   TypeRef adder = Builtins().funcs[2].MakeGenericType({TypeOf<int>(), TypeOf<int>(),
//   TypeOf<int>()}); BoxedValue add = MakeCallable(adder, [](std::span<const BoxedValue> a) {
//     return Box(Unbox<int>(a[0]) + Unbox<int>(a[1]));
//   });
//   DynamicInvoke(add, {Box(2), Box(3)})  // 5
//
// Thread-safety: callables are immutable; invoking is as safe as the function.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types {

using CallableFunction = std::function<BoxedValue(std::span<const BoxedValue> arguments)>;

struct CallableObject {
  CallableFunction function;
};

// A callable of `callableType` (a non-abstract callable type) calling `function`.
// Throws ArgumentException for any other type.
BoxedValue MakeCallable(TypeRef callableType, CallableFunction function);
// Calls the callable with `arguments`, checked against its Invoke signature
// (ArgumentException on mismatch); a failure inside the function is raised as
// TargetInvocationException carrying it as inner exception.
BoxedValue DynamicInvoke(const BoxedValue& callable, std::span<const BoxedValue> arguments);
BoxedValue DynamicInvoke(const BoxedValue& callable, std::initializer_list<BoxedValue> arguments);

// Registers a callable type `fullName` with that signature into `assembly`.
TypeRef RegisterCallableType(AssemblyBuilder& assembly, std::string_view fullName,
                             TypeRef returnType, std::vector<ParameterSpec> parameters);

}  // namespace Platform::Types
