/*
 * Defines the callable types and the way their values are made and called. A callable value is a
 * shared CallableObject holding a std::function, and its type declares an Invoke method that
 * forwards the arguments to that function. MakeCallable builds such values, and DynamicInvoke
 * finds Invoke on the value's type and calls through it. Built-in and custom types share the same
 * two steps, MarkCallable and AddInvoke, and both depend on MulticastDelegate being registered
 * first.
 */
#include "clientcore/platform/types/callable.h"

#include <fmt/format.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/builtin_registration.h"
#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/method_info.h"

namespace Platform::Types {

namespace {

// Looks only at methods the type itself declares, and returns an empty MethodInfo when there is
// none, which DynamicInvoke turns into an ArgumentException.
MethodInfo InvokeMethodOf(TypeRef callableType) {
  for (const MethodInfo& m : callableType.GetDeclaredMethods())
    if (m.Name() == "Invoke") return m;
  return MethodInfo();
}

void AddInvoke(TypeBuilder& b, TypeRef returnType, std::vector<ParameterSpec> parameters) {
  b.Method(MethodSpec{.name = "Invoke",
                      .returnType = returnType,
                      .parameters = std::move(parameters),
                      .dispatch = Dispatch::Virtual,
                      .invoke = [](const BoxedValue& target, std::span<const BoxedValue> args) {
                        // The lambda captures nothing: the function to run comes from the target,
                        // so one body serves every signature. The cast relies on values of
                        // callable types holding a CallableObject, as MakeCallable creates them.
                        return static_cast<const CallableObject*>(target.Address())->function(args);
                      }});
}

// The form set here is what MakeCallable tests. The base is read from the table at once, so
// multicastDelegate must already be stored.
void MarkCallable(internal::TypeData& data) {
  data.form = internal::ObjectForm::Callable;
  data.isSealed = true;
  data.baseType = internal::Core().multicastDelegate.Data();
}

// Action`n takes its n arguments; Func`n takes n-1 and returns the last.
void DefineGenericCallable(internal::AssemblyData& system, std::string_view name, int arity,
                           bool returns, TypeRef& slot) {
  internal::TypeData& data =
      internal::NewType(system, TypeKind::Class, fmt::format("System.{}`{}", name, arity));
  MarkCallable(data);
  std::vector<GenericParameterSpec> parameters;
  for (int i = 0; i < arity; ++i) {
    // Only the last parameter of a Func is the result. Func`1 has just "TResult", Func`2 has "T"
    // and "TResult", and Func`3 has "T1", "T2" and "TResult"; Action`1 has "T" and Action`2 has
    // "T1" and "T2".
    const bool isResult = returns && i == arity - 1;
    parameters.push_back(
        {.name = isResult
                     ? "TResult"
                     : (arity == 1 || (returns && arity == 2) ? "T" : "T" + std::to_string(i + 1)),
         .variance = isResult ? Variance::Covariant : Variance::Contravariant});
  }
  internal::SetGenericParameters(data, std::move(parameters), [returns](TypeBuilder& b) {
    std::span<const TypeRef> args = b.Arguments();
    // For Func`3, args.size() is 3, so there are two inputs named "arg1" and "arg2" and the third
    // argument becomes the return type. A single input is named plain "arg", and Func`1 has none.
    const std::size_t inputs = returns ? args.size() - 1 : args.size();
    std::vector<ParameterSpec> parameters;
    for (std::size_t i = 0; i < inputs; ++i)
      parameters.push_back(
          {.name = inputs == 1 ? "arg" : "arg" + std::to_string(i + 1), .type = args[i]});
    AddInvoke(b, returns ? args.back() : TypeRef(), std::move(parameters));
  });
  slot = TypeRef(&data);
}

}  // namespace

BoxedValue MakeCallable(TypeRef callableType, CallableFunction function) {
  // The null test must come first, since the later tests read the type. The others refuse the
  // abstract bases, types of another form such as Int32, and open definitions such as Func`3
  // without its arguments.
  if (!callableType || callableType.IsAbstract() ||
      callableType.Data()->form != internal::ObjectForm::Callable ||
      callableType.ContainsGenericParameters())
    throw ArgumentException("'" + (callableType ? callableType.ToString() : std::string("null")) +
                            "' is no callable type that can have values.");
  return BoxedValue::FromShared(
      callableType, std::make_shared<CallableObject>(CallableObject{std::move(function)}));
}

BoxedValue DynamicInvoke(const BoxedValue& callable, std::span<const BoxedValue> arguments) {
  if (!callable.HasValue())
    throw NullReferenceException("Object reference not set to an instance of an object.");
  // The null check above has to precede this, as the type is taken from the value. Checking
  // arguments and wrapping failures is left to MethodInfo::Invoke.
  MethodInfo invoke = InvokeMethodOf(callable.Type());
  if (!invoke) throw ArgumentException("'" + callable.Type().ToString() + "' is no callable type.");
  return invoke.Invoke(callable, arguments);
}

BoxedValue DynamicInvoke(const BoxedValue& callable, std::initializer_list<BoxedValue> arguments) {
  // The span only views the list's array, which lives until the caller's full expression ends, so
  // it is valid throughout this call.
  return DynamicInvoke(callable, std::span<const BoxedValue>(arguments.begin(), arguments.size()));
}

TypeRef RegisterCallableType(AssemblyBuilder& assembly, std::string_view fullName,
                             TypeRef returnType, std::vector<ParameterSpec> parameters) {
  TypeBuilder b = assembly.Dynamic(TypeKind::Class, fullName);
  MarkCallable(const_cast<internal::TypeData&>(*b.Type().Data()));
  AddInvoke(b, returnType, std::move(parameters));
  return b.Type();
}

namespace internal {

void RegisterCallableTypes(AssemblyData& system) {
  BuiltinTypes& core = MutableCore();
  core.delegate =
      TypeBuilder(NewType(system, TypeKind::Class, "System.Delegate")).Abstract().Type();
  core.multicastDelegate = TypeBuilder(NewType(system, TypeKind::Class, "System.MulticastDelegate"))
                               .Base(core.delegate)
                               .Abstract()
                               .Type();
  // Built by hand because it has no type parameters; the empty TypeRef stands for no return value.
  TypeData& action = NewType(system, TypeKind::Class, "System.Action");
  MarkCallable(action);
  TypeBuilder actionBuilder(action);
  AddInvoke(actionBuilder, TypeRef(), {});
  core.action = TypeRef(&action);
  for (int n = 1; n <= 4; ++n)
    DefineGenericCallable(system, "Action", n, false, core.actions[n - 1]);
  // Arity counts the result, so Func`1 to Func`5 take zero to four inputs, while Action`1 to
  // Action`4 take one to four.
  for (int n = 1; n <= 5; ++n) DefineGenericCallable(system, "Func", n, true, core.funcs[n - 1]);
}

}  // namespace internal

}  // namespace Platform::Types
