// Registration: how the built-in set and game code add types to the facility.
//
// Registration is explicit, in code, at start-up, in a fixed order: assemblies
// are listed in the order they are first opened and their types in the order
// they are registered, and that order decides ties wherever types are walked
// (parser priorities, grammar precedence). One chained statement per type:
//
//   AssemblyBuilder game("Game");
//   game.Enum<Suit>("Game.Suit").Value("Hearts", Suit::Hearts).Value("Spades", Suit::Spades);
//   game.Class<Card>("Game.Card")
//       .Base<Item>()
//       .Implements<IUsable>()
//       .Attribute(Box(Tradeable{}))
//       .Constructor<int, Suit>({"rank", "suit"})
//       .Field("rank", &Card::rank)
//       .Method("Describe", &Card::Describe)
//       .StaticMethod("op_Addition", [](const Card& a, int b) { return a.Plus(b); }, {{"a", "b"}})
//       .StaticMethod("Deal", &Card::Deal,
//                     {.parameterNames = {"count"},
//                      .attributes = {Box(std::make_shared<Console>("deal"))},
//                      .parameterAttributes = {{Box(std::make_shared<Hint>("cards"))}}});
//   game.Class<Deck>("Game.Card+Deck");  // nested in Card
//   game.Generic(TypeKind::Class, "Game.Box`1", {{"T"}},
//                [](TypeBuilder& box) { box.Base(TypeOf<BoxedValue>()); });
//
// Classes (reference types) are held through std::shared_ptr; structs of at
// most 16 trivially copyable bytes are stored inline. A base class or an
// interface must be registered before the types that name it, and a nested
// type after its enclosing type.
//
// Thread-safety: registration calls are serialised with one another, but must
// not overlap lookups from other threads: register everything at start-up,
// then share. Registering a full name twice in one assembly, or one C++ type
// twice, throws ArgumentException.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/internal/type_data.h"
#include "clientcore/platform/types/type_of.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

using Invoker =
    std::function<BoxedValue(const BoxedValue& target, std::span<const BoxedValue> args)>;

struct ParameterSpec {
  std::string name = {};
  TypeRef type = {};
  bool hasDefaultValue = false;
  std::vector<BoxedValue> attributes = {};  // see MethodInfo::GetParameterAttributes
};

enum class Dispatch : std::uint8_t {
  None,
  Virtual,   // starts an override chain
  Override,  // overrides the base classes' virtual method of the same signature
};

// A method described without C++ signature deduction.
struct MethodSpec {
  std::string name = {};
  TypeRef returnType = {};  // empty: System.Void
  std::vector<ParameterSpec> parameters = {};
  bool isStatic = false;
  bool isPublic = true;
  Dispatch dispatch = Dispatch::None;
  // The method's own generic parameters, made with NewGenericParameter.
  std::vector<TypeRef> genericArguments = {};
  Invoker invoke = {};                      // empty: invoking throws InvalidOperationException
  std::vector<BoxedValue> attributes = {};  // see MethodInfo::GetCustomAttributes
};

struct FieldSpec {
  std::string name = {};
  TypeRef type = {};
  bool isStatic = false;
  bool isPublic = true;
  bool isInitOnly = false;
  std::function<BoxedValue(const BoxedValue& target)> get = {};
  std::function<void(BoxedValue& target, const BoxedValue& value)> set = {};  // empty: read-only
};

struct GenericParameterSpec {
  std::string name = {};
  Variance variance = Variance::None;
  bool valueTypeConstraint = false;      // where T : struct (optional values excluded)
  bool referenceTypeConstraint = false;  // where T : class
  bool defaultConstructorConstraint = false;
  std::vector<TypeRef> typeConstraints = {};  // closed types T must be assignable to
};

// Options of the typed Method/StaticMethod/Constructor helpers.
struct MethodOptions {
  std::vector<std::string> parameterNames = {};  // default: arg0, arg1, ...
  int defaultedTrailingParameters = 0;           // how many trailing parameters have defaults
  bool isPublic = true;
  Dispatch dispatch = Dispatch::None;
  std::vector<BoxedValue> attributes = {};  // on the method itself
  // Entry i goes on parameter i; missing entries mean none.
  std::vector<std::vector<BoxedValue>> parameterAttributes = {};
};

// A generic parameter for a generic method's signature (MethodSpec).
TypeRef NewGenericParameter(std::string_view name, int position);

// Edits one descriptor: a type being registered, or a constructed type being
// filled by its definition's instantiation callback.
class TypeBuilder {
 public:
  explicit TypeBuilder(internal::TypeData& data) : data_(&data) {}

  TypeRef Type() const { return TypeRef(data_); }
  // The generic arguments of the type being filled (parameters for a definition).
  std::span<const TypeRef> Arguments() const { return Type().GetGenericArguments(); }
  TypeRef Argument(std::size_t index) const { return Arguments()[index]; }

  // `upcast` turns a pointer to this type's C++ object into one to the base's
  // (or interface's); without it objects cannot be unboxed as that type.
  TypeBuilder& Base(TypeRef base, void* (*upcast)(void*) = nullptr);
  TypeBuilder& Implements(TypeRef interfaceType, void* (*upcast)(void*) = nullptr);
  TypeBuilder& Abstract();
  TypeBuilder& Sealed();
  TypeBuilder& Attribute(BoxedValue attribute);
  TypeBuilder& Constructor(MethodSpec declared);
  TypeBuilder& Method(MethodSpec declared);
  TypeBuilder& Field(FieldSpec declared);
  TypeBuilder& DefaultValue(BoxedValue value);
  // How a live object is told from a destroyed one; inherited by subclasses
  // registered afterwards.
  TypeBuilder& Liveness(std::function<bool(const void*)> isAlive);
  TypeBuilder& TextForm(std::string (*toString)(const BoxedValue&));

 protected:
  internal::TypeData* data_;
};

namespace internal {

enum class BindKind : std::uint8_t { Class, Struct, Interface, Primitive };

// Creates the descriptor of `fullName` in `assembly`, bound to the C++ type
// `cppType` (a std::type_index, or none), and returns it.
TypeData& NewType(AssemblyData& assembly, TypeKind kind, std::string_view fullName);
// Takes a type that NewType just made out of its assembly again, when the rest
// of its registration failed: a failed registration leaves nothing behind.
void WithdrawType(TypeData& data);
// NewType, then `complete(data)`; the type is withdrawn if `complete` throws.
template <class F>
TypeData& NewTypeWith(AssemblyData& assembly, TypeKind kind, std::string_view fullName,
                      F&& complete) {
  TypeData& data = NewType(assembly, kind, fullName);
  try {
    complete(data);
  } catch (...) {
    WithdrawType(data);
    throw;
  }
  return data;
}
void BindCpp(TypeData& data, std::type_index cppType, std::atomic<const TypeData*>& slot,
             StorageMode storage, std::uint8_t inlineSize, ValueOps ops);
// Runs the definition's instantiation of a constructed type before a C++ class is bound to it.
void PrepareClosed(TypeData& data);

// Equality and hashing from the C++ type's own operator== and std::hash, when it has them.
template <class T>
ValueOps DefaultOps() {
  ValueOps ops;
  if constexpr (std::equality_comparable<T>)
    ops.equals = [](const void* a, const void* b) {
      return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    };
  if constexpr (requires(const T& v) { std::hash<T>{}(v); })
    ops.hash = [](const void* v) { return std::hash<T>{}(*static_cast<const T*>(v)); };
  return ops;
}
AssemblyData& OpenAssembly(std::string_view name);
void AddEnumMember(TypeData& data, std::string_view name, std::uint64_t bits);
void SetEnumShape(TypeData& data, TypeRef underlying, bool flags);
void SetGenericParameters(TypeData& data, std::vector<GenericParameterSpec> parameters,
                          std::function<void(TypeBuilder&)> instantiate);
[[noreturn]] void ThrowNullTarget();

template <class F>
struct FunctionTraits : FunctionTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Return = R;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FunctionTraits<R(A...)> : FunctionTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (*)(A...)> {
  using Self = const C&;
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)> : FunctionTraits<R (*)(A...)> {
  using Self = C&;
};

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class R, class Call>
BoxedValue ReturnBoxed(Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return {};
  } else {
    return Box<Plain<R>>(call());
  }
}

template <class T>
T& SelfOf(const BoxedValue& target) {
  if (!target.HasValue()) ThrowNullTarget();
  T* self = ObjectAddress<T>(target);
  if (self == nullptr) ThrowInvalidCast(target, TypeOf<T>());
  return *self;
}

template <class Args>
std::vector<ParameterSpec> ParameterSpecs(const MethodOptions& options) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::vector<ParameterSpec> out;
    const int count = int(sizeof...(I));
    (out.push_back(ParameterSpec{
         I < options.parameterNames.size() ? options.parameterNames[I] : "arg" + std::to_string(I),
         TypeOf<std::tuple_element_t<I, Args>>(),
         int(I) >= count - options.defaultedTrailingParameters,
         I < options.parameterAttributes.size() ? options.parameterAttributes[I]
                                                : std::vector<BoxedValue>{}}),
     ...);
    return out;
  }
  (std::make_index_sequence<std::tuple_size_v<Args>>());
}

// Calls `fn` with the arguments unboxed as `Args`.
template <class Args, class F>
BoxedValue CallUnboxed(F& fn, std::span<const BoxedValue> args) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    using R = std::invoke_result_t<F&, std::tuple_element_t<I, Args>...>;
    return ReturnBoxed<R>([&]() -> decltype(auto) {
      return std::invoke(fn, Unbox<Plain<std::tuple_element_t<I, Args>>>(args[I])...);
    });
  }
  (std::make_index_sequence<std::tuple_size_v<Args>>());
}

template <class Args, class F>
MethodSpec StaticSpec(std::string name, F fn, const MethodOptions& options) {
  using Traits = FunctionTraits<std::decay_t<F>>;
  return MethodSpec{std::move(name),
                    TypeOf<Plain<typename Traits::Return>>(),
                    ParameterSpecs<Args>(options),
                    true,
                    options.isPublic,
                    options.dispatch,
                    {},
                    [fn](const BoxedValue&, std::span<const BoxedValue> args) mutable {
                      return CallUnboxed<Args>(fn, args);
                    },
                    options.attributes};
}

template <class Tuple>
struct DropFirst {
  using Type = std::tuple<>;
};
template <class First, class... Rest>
struct DropFirst<std::tuple<First, Rest...>> {
  using Type = std::tuple<Rest...>;
};

}  // namespace internal

// The typed builder of a class, struct or interface bound to the C++ type T.
template <class T>
class ClassBuilder : public TypeBuilder {
 public:
  explicit ClassBuilder(internal::TypeData& data) : TypeBuilder(data) {}

  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>, "the C++ type must derive from its registered base");
    TypeBuilder::Base(RequireType<B>(), &Upcast<B>);
    return *this;
  }
  template <class I>
  ClassBuilder& Implements() {
    static_assert(std::is_base_of_v<I, T>,
                  "the C++ type must derive from its registered interface");
    TypeBuilder::Implements(RequireType<I>(), &Upcast<I>);
    return *this;
  }
  ClassBuilder& Abstract() { return Self(TypeBuilder::Abstract()); }
  ClassBuilder& Sealed() { return Self(TypeBuilder::Sealed()); }
  ClassBuilder& Attribute(BoxedValue attribute) {
    return Self(TypeBuilder::Attribute(std::move(attribute)));
  }

  // A constructor from C++ arguments: T{args...} for inline structs,
  // std::make_shared<T>(args...) for everything else.
  template <class... Args>
  ClassBuilder& Constructor(MethodOptions options = {}) {
    TypeRef self = Type();
    TypeBuilder::Constructor(
        MethodSpec{".ctor",
                   self,
                   internal::ParameterSpecs<std::tuple<Args...>>(options),
                   true,
                   options.isPublic,
                   Dispatch::None,
                   {},
                   [self](const BoxedValue&, std::span<const BoxedValue> args) {
                     return [&]<std::size_t... I>(std::index_sequence<I...>) {
                       if constexpr (internal::kMayStoreInline<T>)
                         if (internal::StoresInline(self))
                           return Box(T{Unbox<internal::Plain<Args>>(args[I])...});
                       // An aggregate without parenthesised initialisation
                       // (clang before 16) is built with braces and moved.
                       if constexpr (std::is_constructible_v<T, internal::Plain<Args>...>)
                         return internal::BoxObject(
                             std::make_shared<T>(Unbox<internal::Plain<Args>>(args[I])...));
                       else
                         return internal::BoxObject(
                             std::make_shared<T>(T{Unbox<internal::Plain<Args>>(args[I])...}));
                     }
                     (std::index_sequence_for<Args...>());
                   }});
    return *this;
  }
  // A constructor through `factory`, which returns a T or a std::shared_ptr<T>.
  template <class F>
  ClassBuilder& Constructor(F factory, MethodOptions options = {}) {
    return Factory<typename internal::FunctionTraits<std::decay_t<F>>::Args>(std::move(factory),
                                                                             std::move(options));
  }

  template <class M>
  ClassBuilder& Field(std::string name, M T::*member, bool isPublic = true) {
    TypeBuilder::Field(FieldSpec{
        std::move(name), TypeOf<M>(), false, isPublic, false,
        [member](const BoxedValue& target) { return Box<M>(internal::SelfOf<T>(target).*member); },
        [member](BoxedValue& target, const BoxedValue& value) {
          internal::SelfOf<T>(target).*member = Unbox<M>(value);
        }});
    return *this;
  }
  // A public, static, read-only field holding `value`.
  ClassBuilder& StaticField(std::string name, BoxedValue value) {
    TypeRef type = value.Type();
    TypeBuilder::Field(FieldSpec{
        std::move(name), type, true, true, true, [value](const BoxedValue&) { return value; }, {}});
    return *this;
  }

  // An instance method: a member function pointer of T, or a callable whose
  // first parameter is the object (T&, const T& or T).
  template <class F>
  ClassBuilder& Method(std::string name, F fn, MethodOptions options = {}) {
    using Traits = internal::FunctionTraits<std::decay_t<F>>;
    using Args = std::conditional_t<std::is_member_function_pointer_v<F>, typename Traits::Args,
                                    typename internal::DropFirst<typename Traits::Args>::Type>;
    TypeBuilder::Method(
        MethodSpec{std::move(name),
                   TypeOf<internal::Plain<typename Traits::Return>>(),
                   internal::ParameterSpecs<Args>(options),
                   false,
                   options.isPublic,
                   options.dispatch,
                   {},
                   [fn](const BoxedValue& target, std::span<const BoxedValue> args) mutable {
                     T& self = internal::SelfOf<T>(target);
                     auto bound = [&](auto&&... rest) -> decltype(auto) {
                       return std::invoke(fn, self, std::forward<decltype(rest)>(rest)...);
                     };
                     return internal::CallUnboxed<Args>(bound, args);
                   },
                   options.attributes});
    return *this;
  }
  // A static method, such as the operator methods "op_Addition" or "op_Implicit".
  template <class F>
  ClassBuilder& StaticMethod(std::string name, F fn, MethodOptions options = {}) {
    using Args = typename internal::FunctionTraits<std::decay_t<F>>::Args;
    TypeBuilder::Method(internal::StaticSpec<Args>(std::move(name), std::move(fn), options));
    return *this;
  }
  ClassBuilder& Method(MethodSpec declared) {
    return Self(TypeBuilder::Method(std::move(declared)));
  }
  ClassBuilder& Liveness(bool (*isAlive)(const T&)) {
    TypeBuilder::Liveness(
        [isAlive](const void* object) { return isAlive(*static_cast<const T*>(object)); });
    return *this;
  }
  ClassBuilder& TextForm(std::string (*toString)(const BoxedValue&)) {
    return Self(TypeBuilder::TextForm(toString));
  }

 private:
  ClassBuilder& Self(TypeBuilder&) { return *this; }
  template <class B>
  static void* Upcast(void* object) {
    return static_cast<B*>(static_cast<T*>(object));
  }
  template <class B>
  static TypeRef RequireType() {
    TypeRef type = TypeOf<B>();
    if (!type) internal::ThrowNotRegistered(typeid(B).name());
    return type;
  }
  template <class Args, class F>
  ClassBuilder& Factory(F factory, MethodOptions options) {
    MethodSpec declared = internal::StaticSpec<Args>(".ctor", std::move(factory), options);
    declared.returnType = Type();
    TypeBuilder::Constructor(std::move(declared));
    return *this;
  }
};

template <class E>
class EnumBuilder {
 public:
  explicit EnumBuilder(internal::TypeData& data) : data_(&data) {}
  EnumBuilder& Value(std::string_view name, E value) {
    internal::AddEnumMember(
        *data_, name,
        std::uint64_t(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value))));
    return *this;
  }
  // Marks the enumeration as a set of bit flags (text forms list every set member).
  EnumBuilder& Flags() {
    internal::SetEnumShape(*data_, TypeOf<std::underlying_type_t<E>>(), true);
    return *this;
  }
  TypeRef Type() const { return TypeRef(data_); }
  operator TypeRef() const { return Type(); }

 private:
  internal::TypeData* data_;
};

// Opens an assembly (created at the end of the load order the first time its
// name is opened) and registers types into it.
class AssemblyBuilder {
 public:
  explicit AssemblyBuilder(std::string_view name);

  Assembly Get() const;

  template <class T>
  ClassBuilder<T> Class(std::string_view fullName) {
    return Bind<T>(TypeKind::Class, fullName, false);
  }
  template <class T>
  ClassBuilder<T> Struct(std::string_view fullName) {
    return Bind<T>(TypeKind::ValueType, fullName, internal::kMayStoreInline<T>);
  }
  template <class T>
  ClassBuilder<T> Interface(std::string_view fullName) {
    ClassBuilder<T> builder = Bind<T>(TypeKind::Interface, fullName, false);
    builder.Abstract();
    return builder;
  }
  template <class E>
  EnumBuilder<E> Enum(std::string_view fullName) {
    static_assert(std::is_enum_v<E>);
    internal::TypeData& data =
        internal::NewTypeWith(*assembly_, TypeKind::Enum, fullName, [](internal::TypeData& made) {
          internal::BindCpp(made, typeid(E), internal::CppSlot<E>::data,
                            internal::StorageMode::Inline, sizeof(E), internal::DefaultOps<E>());
        });
    internal::SetEnumShape(data, TypeOf<std::underlying_type_t<E>>(), false);
    return EnumBuilder<E>(data);
  }
  // A type without a C++ class of its own (its values are built by its
  // constructors, or it only serves as a type).
  TypeBuilder Dynamic(TypeKind kind, std::string_view fullName);
  // A generic definition: `fullName` ends in the "`N" arity suffix and
  // `parameters` has N entries. `instantiate` fills every constructed type
  // (and the definition itself, over its own parameters) when first used.
  TypeBuilder Generic(TypeKind kind, std::string_view fullName,
                      std::vector<GenericParameterSpec> parameters,
                      std::function<void(TypeBuilder&)> instantiate = {});

  // Binds a constructed type to the C++ class T that implements it, so that
  // TypeOf<T>() answers it; the definition's instantiation has run first.
  template <class T>
  static ClassBuilder<T> Closed(TypeRef constructed) {
    internal::TypeData& data = const_cast<internal::TypeData&>(*constructed.Data());
    internal::PrepareClosed(data);
    const bool storeInline = constructed.IsValueType() && internal::kMayStoreInline<T>;
    internal::BindCpp(data, typeid(T), internal::CppSlot<T>::data,
                      storeInline ? internal::StorageMode::Inline : internal::StorageMode::Shared,
                      storeInline ? std::uint8_t(sizeof(T)) : std::uint8_t(0),
                      internal::DefaultOps<T>());
    return ClassBuilder<T>(data);
  }

 private:
  template <class T>
  ClassBuilder<T> Bind(TypeKind kind, std::string_view fullName, bool storeInline) {
    internal::TypeData& data =
        internal::NewTypeWith(*assembly_, kind, fullName, [storeInline](internal::TypeData& made) {
          internal::BindCpp(
              made, typeid(T), internal::CppSlot<T>::data,
              storeInline ? internal::StorageMode::Inline : internal::StorageMode::Shared,
              storeInline ? std::uint8_t(sizeof(T)) : std::uint8_t(0), internal::DefaultOps<T>());
        });
    ClassBuilder<T> builder(data);
    if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>)
      if (kind == TypeKind::ValueType) builder.DefaultValue(Box(T{}));
    return builder;
  }

  internal::AssemblyData* assembly_;
};

}  // namespace Platform::Types
