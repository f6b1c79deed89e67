// The typed C++ face of the run-time type facility.
//
//   TypeOf<int>()                          // System.Int32
//   TypeOf<std::vector<int>>()             // System.Int32[]
//   TypeOf<std::optional<Engine::Vec3>>()  // System.Nullable`1[Engine.Vec3]
//   TypeOf<std::tuple<int, std::string>>() // System.ValueTuple`2[System.Int32,System.String]
//   BoxedValue v = Box(std::vector<int>{1, 2, 3});  // an Int32[] array
//   Unbox<std::vector<int>>(v)             // {1, 2, 3}
//
// C++ types map to registered types as follows: bool, char16_t, the fixed
// integer types, float, double, Decimal, std::string (text), TypeRef (the
// type-descriptor type), BoxedValue (object), and every class, struct or enum
// that registration.h bound to a C++ type. Composites map structurally:
// std::vector<T> is a one-dimensional array of T, std::optional<T> the
// optional value of T (T itself for reference types), std::tuple<...> the
// value tuple (the eighth argument nests the rest), std::shared_ptr<C> the
// class C. TypeOf answers an empty TypeRef for a type that is not registered.
//
// Unbox<T> accepts a value whose type is exactly T's, with these widenings:
// an enumeration and its underlying integer unbox as each other; a class
// unboxes from any registered subclass; std::vector<T> reads any array or
// collection of T items; std::tuple reads value and reference tuples;
// std::optional<T> and std::shared_ptr<C> read null as empty. Anything else
// throws InvalidCastException ("Unable to cast object of type 'A' to type
// 'B'."); null for a value type throws NullReferenceException.
//
// A C++ type whose values are handles of another shape (engine components,
// for instance) plugs in by specialising TypeTraits<T> with
//   static TypeRef Type();
//   static BoxedValue Box(const T& value);
//   static T Unbox(const BoxedValue& value);
//
// Thread-safety: all of it is safe from any thread once registration is done.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/internal/type_data.h"
#include "clientcore/platform/types/sequence.h"
#include "clientcore/platform/types/tuples.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

// Specialise to map a C++ type by hand (see above); the primary is empty.
template <class T>
struct TypeTraits {};

template <class T>
concept HasTypeTraits = requires(const T& value, const BoxedValue& boxed) {
  { TypeTraits<T>::Type() } -> std::same_as<TypeRef>;
  { TypeTraits<T>::Box(value) } -> std::same_as<BoxedValue>;
  { TypeTraits<T>::Unbox(boxed) } -> std::same_as<T>;
};

namespace internal {

// The descriptor bound to a C++ type; written once by registration.
template <class T>
struct CppSlot {
  static inline std::atomic<const TypeData*> data{nullptr};
};

// Registers the built-in types once (safe to call from any thread).
void EnsureBuiltins();
// The registered type of a C++ class, for the dynamic type of a polymorphic object.
const TypeData* FindCppType(std::type_index type);
// `object` (an object of `from`'s C++ class) as a `to` subobject, or nullptr.
void* CastObject(const TypeData* from, void* object, const TypeData* to);
[[noreturn]] void ThrowInvalidCast(const BoxedValue& value, TypeRef target);
[[noreturn]] void ThrowNullUnbox();
[[noreturn]] void ThrowNotRegistered(const char* cppName);
bool IsEnumOfUnderlying(TypeRef enumOrInt, TypeRef other);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
TypeRef ComputeTypeOf();

template <class T>
TypeRef SlotTypeOf() {
  const TypeData* data = CppSlot<T>::data.load(std::memory_order_acquire);
  if (data == nullptr) [[unlikely]] {
    EnsureBuiltins();
    data = CppSlot<T>::data.load(std::memory_order_acquire);
    if (data == nullptr) {
      TypeRef computed = ComputeTypeOf<T>();
      if (computed) CppSlot<T>::data.store(computed.Data(), std::memory_order_release);
      return computed;
    }
  }
  return TypeRef(data);
}

}  // namespace internal

template <class T>
TypeRef TypeOf() {
  if constexpr (HasTypeTraits<std::remove_cvref_t<T>>)
    return TypeTraits<std::remove_cvref_t<T>>::Type();
  else
    return internal::SlotTypeOf<std::remove_cvref_t<T>>();
}

template <class T>
BoxedValue Box(const T& value);
template <class T>
T Unbox(const BoxedValue& value);

namespace internal {

template <class T>
TypeRef ComputeTypeOf() {
  if constexpr (IsVector<T>::value) {
    TypeRef element = TypeOf<typename T::value_type>();
    return element ? element.MakeArrayType() : TypeRef();
  } else if constexpr (IsOptional<T>::value) {
    TypeRef inner = TypeOf<typename T::value_type>();
    if (!inner || !inner.IsValueType()) return inner;
    TypeRef nullable = FindType("System.Nullable`1");
    return nullable.MakeGenericType({inner});
  } else if constexpr (IsTuple<T>::value) {
    return []<std::size_t... I>(std::index_sequence<I...>) {
      TypeRef items[] = {TypeOf<std::tuple_element_t<I, T>>()...};
      for (TypeRef item : items)
        if (!item) return TypeRef();
      return MakeValueTupleType(items);
    }
    (std::make_index_sequence<std::tuple_size_v<T>>());
  } else if constexpr (IsSharedPtr<T>::value) {
    return TypeOf<typename T::element_type>();
  } else {
    return TypeRef();  // not registered
  }
}

inline bool StoresInline(TypeRef type) { return type.Data()->storage == StorageMode::Inline; }

template <class T>
constexpr bool kMayStoreInline = std::is_trivially_copyable_v<T> &&
                                 sizeof(T) <= BoxedValue::kInlineCapacity && alignof(T) <= 8;

// A value of a type bound through a CppSlot: inline bytes or a shared copy.
template <class T>
BoxedValue BoxBound(const T& value) {
  TypeRef type = TypeOf<T>();
  if (!type) ThrowNotRegistered(typeid(T).name());
  if constexpr (kMayStoreInline<T>) {
    if (StoresInline(type)) return BoxedValue::FromInline(type, &value, sizeof(T));
  }
  if constexpr (std::is_copy_constructible_v<T>) {
    return BoxedValue::FromShared(type, std::make_shared<T>(value));
  } else {
    ThrowNotRegistered(typeid(T).name());
  }
}

template <class C>
BoxedValue BoxObject(const std::shared_ptr<C>& object) {
  if (!object) return {};
  const TypeData* type = nullptr;
  void* address = const_cast<std::remove_const_t<C>*>(object.get());
  if constexpr (std::is_polymorphic_v<C>) {
    type = FindCppType(typeid(*object));
    if (type) address = const_cast<void*>(dynamic_cast<const void*>(object.get()));
  }
  if (type == nullptr) {
    type = TypeOf<C>().Data();
    if (type == nullptr) ThrowNotRegistered(typeid(C).name());
  }
  return BoxedValue::FromShared(TypeRef(type), std::shared_ptr<void>(object, address));
}

// The address of `value` as a C, or nullptr when it is of no type bound to C.
template <class C>
C* ObjectAddress(const BoxedValue& value) {
  TypeRef target = TypeOf<C>();
  if (!target || !value.HasValue()) return nullptr;
  if (value.Type() == target) return static_cast<C*>(const_cast<void*>(value.Address()));
  if (!value.SharedObject()) return nullptr;
  return static_cast<C*>(
      CastObject(value.Type().Data(), value.SharedObject()->get(), target.Data()));
}

template <class T>
T UnboxBound(const BoxedValue& value) {
  if (!value.HasValue()) ThrowNullUnbox();
  TypeRef target = TypeOf<T>();
  if constexpr (kMayStoreInline<T>) {
    bool sameBits = value.Type() == target;
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
      sameBits = sameBits || (target && IsEnumOfUnderlying(target, value.Type()));
    if (sameBits && value.SharedObject() == nullptr) {
      T out;
      std::memcpy(static_cast<void*>(&out), value.Address(), sizeof(T));
      return out;
    }
  }
  if constexpr (std::is_copy_constructible_v<T>) {
    if (T* object = ObjectAddress<T>(value)) return *object;
  }
  ThrowInvalidCast(value, target);
}

// Seven items, then the rest as a nested tuple.
template <class Tuple>
BoxedValue BoxTuple(const Tuple& value) {
  constexpr std::size_t n = std::tuple_size_v<Tuple>;
  std::vector<BoxedValue> items;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (items.push_back(Box(std::get<I>(value))), ...);
  }
  (std::make_index_sequence<(n <= 7 ? n : 7)>());
  if constexpr (n > 7) {
    items.push_back([&]<std::size_t... I>(std::index_sequence<I...>) {
      return BoxTuple(std::make_tuple(std::get<7 + I>(value)...));
    }(std::make_index_sequence<n - 7>()));
  }
  return MakeTuple(TypeOf<Tuple>(), std::move(items));
}

}  // namespace internal

template <class T>
BoxedValue Box(const T& value) {
  if constexpr (HasTypeTraits<T>) {
    return TypeTraits<T>::Box(value);
  } else if constexpr (std::is_same_v<T, BoxedValue>) {
    return value;
  } else if constexpr (internal::IsVector<T>::value) {
    using Item = typename T::value_type;
    std::vector<BoxedValue> items;
    items.reserve(value.size());
    for (const auto& item : value) items.push_back(Box<Item>(item));
    return MakeArray(TypeOf<Item>(), std::move(items));
  } else if constexpr (internal::IsOptional<T>::value) {
    return value ? Box<typename T::value_type>(*value) : BoxedValue();
  } else if constexpr (internal::IsTuple<T>::value) {
    return internal::BoxTuple(value);
  } else if constexpr (internal::IsSharedPtr<T>::value) {
    return internal::BoxObject(value);
  } else {
    return internal::BoxBound<T>(value);
  }
}

inline BoxedValue Box(const char* text) { return Box(std::string(text)); }
inline BoxedValue Box(std::string_view text) { return Box(std::string(text)); }

namespace internal {

template <class... Items, std::size_t... I>
std::tuple<Items...> UnboxTuple(std::span<const BoxedValue> items, std::index_sequence<I...>) {
  return std::tuple<Items...>(Unbox<Items>(items[I])...);
}

template <class Tuple>
Tuple UnboxTupleValue(const BoxedValue& value) {
  constexpr std::size_t n = std::tuple_size_v<Tuple>;
  std::span<const BoxedValue> items = TupleItems(value);
  if (items.empty()) value.HasValue() ? ThrowInvalidCast(value, TypeOf<Tuple>()) : ThrowNullUnbox();
  if constexpr (n <= 7) {
    if (items.size() != n) ThrowInvalidCast(value, TypeOf<Tuple>());
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Tuple(Unbox<std::tuple_element_t<I, Tuple>>(items[I])...);
    }
    (std::make_index_sequence<n>());
  } else {
    if (items.size() != 8) ThrowInvalidCast(value, TypeOf<Tuple>());
    auto head = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<std::tuple_element_t<I, Tuple>...>(
          Unbox<std::tuple_element_t<I, Tuple>>(items[I])...);
    }
    (std::make_index_sequence<7>());
    auto rest = [&]<std::size_t... I>(std::index_sequence<I...>) {
      using Rest = std::tuple<std::tuple_element_t<7 + I, Tuple>...>;
      return UnboxTupleValue<Rest>(items[7]);
    }
    (std::make_index_sequence<n - 7>());
    return std::tuple_cat(std::move(head), std::move(rest));
  }
}

}  // namespace internal

template <class T>
T Unbox(const BoxedValue& value) {
  if constexpr (HasTypeTraits<T>) {
    return TypeTraits<T>::Unbox(value);
  } else if constexpr (std::is_same_v<T, BoxedValue>) {
    return value;
  } else if constexpr (internal::IsVector<T>::value) {
    if (!value.HasValue()) internal::ThrowNullUnbox();
    const Sequence* items = AsSequence(value);
    if (!items) internal::ThrowInvalidCast(value, TypeOf<T>());
    T out;
    out.reserve(items->Count());
    items->ForEach(
        [&](const BoxedValue& item) { out.push_back(Unbox<typename T::value_type>(item)); });
    return out;
  } else if constexpr (internal::IsOptional<T>::value) {
    if (!value.HasValue()) return std::nullopt;
    return Unbox<typename T::value_type>(value);
  } else if constexpr (internal::IsTuple<T>::value) {
    return internal::UnboxTupleValue<T>(value);
  } else if constexpr (internal::IsSharedPtr<T>::value) {
    using C = typename T::element_type;
    if (!value.HasValue()) return nullptr;
    C* object = internal::ObjectAddress<std::remove_const_t<C>>(value);
    if (object == nullptr || !value.SharedObject()) internal::ThrowInvalidCast(value, TypeOf<C>());
    return std::shared_ptr<C>(*value.SharedObject(), object);
  } else {
    return internal::UnboxBound<T>(value);
  }
}

}  // namespace Platform::Types
