/*
 * Registers the built-in types by filling one shared BuiltinTypes table, reached through
 * MutableCore() for writing and Core() for reading. Small helper templates create a type entry,
 * bind it to a C++ type and give it equality and text operations, and the Register functions apply
 * them group by group. RegisterSystemTypes runs those groups in a fixed order, because later
 * groups read table slots and C++ bindings set by earlier ones. Generic definitions are given
 * callbacks that add interfaces or members for the type arguments at hand.
 */
#include "clientcore/platform/types/builtin_types.h"

#include <charconv>
#include <cmath>
#include <variant>

#include "clientcore/platform/round_trip_format.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/internal/builtin_registration.h"
#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types::internal {

namespace {

// The branches are chosen at compile time because std::to_chars has no usable overload for bool or
// char16_t. The 8-bit integers do take the last branch and come out as digits, so an int8_t of 65
// gives "65" and not "A".
template <class T>
std::string NumberText(const BoxedValue& value) {
  T number = Unbox<T>(value);
  if constexpr (std::is_same_v<T, bool>) {
    return number ? "True" : "False";
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    return Numbers::FormatRoundTrip(number);
  } else if constexpr (std::is_same_v<T, char16_t>) {
    std::string out;
    Text::AppendUtf8(out, number);
    return out;
  } else {
    // The longest 64-bit integer, -9223372036854775808, needs 20 characters, so 32 are enough and
    // result.ec needs no check. to_chars writes no terminating zero, so the string is cut at
    // result.ptr.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
  }
}

// Floating-point values are equal when == says so or both are NaN (so a NaN
// key can be found again); hashing maps -0 and 0 together.
template <class T>
ValueOps NumberOps() {
  ValueOps ops = DefaultOps<T>();
  // Integers, bool and char16_t keep the equality from DefaultOps; only floating-point types have
  // a value that differs from itself under ==.
  if constexpr (std::is_floating_point_v<T>)
    ops.equals = [](const void* a, const void* b) {
      T x = *static_cast<const T*>(a), y = *static_cast<const T*>(b);
      return x == y || (std::isnan(x) && std::isnan(y));
    };
  ops.toString = &NumberText<T>;
  return ops;
}

template <class T>
TypeRef Primitive(AssemblyData& system, std::string_view fullName,
                  TypeKind kind = TypeKind::Primitive) {
  TypeData& data = NewType(system, kind, fullName);
  BindCpp(data, typeid(T), CppSlot<T>::data, StorageMode::Inline, sizeof(T), NumberOps<T>());
  data.ops.toString = NumberOps<T>().toString;
  data.isSealed = true;
  // Comes after BindCpp, so T is already bound to this entry when its zero value is boxed.
  data.defaultValue = Box(T{});
  return TypeRef(&data);
}

template <class T>
ClassBuilder<T> Bound(AssemblyData& system, TypeKind kind, std::string_view fullName,
                      StorageMode storage) {
  TypeData& data = NewType(system, kind, fullName);
  // A size is given only for inline storage; shared types pass 0, since their payload lives behind
  // a shared pointer.
  BindCpp(data, typeid(T), CppSlot<T>::data, storage,
          storage == StorageMode::Inline ? sizeof(T) : 0, DefaultOps<T>());
  return ClassBuilder<T>(data);
}

TypeRef Interface(AssemblyData& system, std::string_view fullName, Variance variance,
                  std::function<void(TypeBuilder&)> instantiate) {
  TypeData& data = NewType(system, TypeKind::Interface, fullName);
  SetGenericParameters(data, {GenericParameterSpec{.name = "T", .variance = variance}},
                       std::move(instantiate));
  return TypeRef(&data);
}

// Each generic sequence interface inherits the one(s) it extends over the same T.
std::function<void(TypeBuilder&)> Extends(TypeRef BuiltinTypes::*parent) {
  // The callback captures which table slot to read, not the slot's value, so the parent must be
  // registered before the callback first runs. For IList`1 over int it reads collectionOf and adds
  // ICollection<int>, whose own callback then adds IEnumerable<int>.
  return
      [parent](TypeBuilder& b) { b.Implements((Core().*parent).MakeGenericType({b.Argument(0)})); };
}

void RegisterRootTypes(AssemblyData& system) {
  BuiltinTypes& core = MutableCore();
  // A plain `new object()` is an empty payload of type Object.
  core.object =
      Bound<BoxedValue>(system, TypeKind::Class, "System.Object", StorageMode::Shared).Type();
  // System.ValueType must be stored before System.Enum is built, because Enum takes it from the
  // table as its base.
  core.valueType =
      TypeBuilder(NewType(system, TypeKind::Class, "System.ValueType")).Abstract().Type();
  core.enumBase = TypeBuilder(NewType(system, TypeKind::Class, "System.Enum"))
                      .Base(core.valueType)
                      .Abstract()
                      .Type();
  TypeData& voidType = NewType(system, TypeKind::ValueType, "System.Void");
  BindCpp(voidType, typeid(void), CppSlot<void>::data, StorageMode::Inline, 0, {});
  core.voidType = TypeRef(&voidType);
  // TypeRef hands out only const data, so the cast is what lets the constructor be added to the
  // finished entry. The spec is filled by position, so its empty braces and flags must keep their
  // places; the third entry is the parameter list, empty here.
  TypeBuilder(const_cast<TypeData&>(*core.object.Data()))
      .Constructor(MethodSpec{".ctor",
                              {},
                              {},
                              false,
                              true,
                              Dispatch::None,
                              {},
                              [](const BoxedValue&, std::span<const BoxedValue>) {
                                // Every call allocates a payload of its own, so two new objects
                                // have different addresses and neither is null. The type is read
                                // from the table at call time, when the slot is long set.
                                return BoxedValue::FromShared(Core().object,
                                                              std::make_shared<std::monostate>());
                              }});
  core.attribute =
      Bound<Attribute>(system, TypeKind::Class, "System.Attribute", StorageMode::Shared)
          .Abstract()
          .Type();
  // Base<Attribute>() refers to the C++ class, so Attribute has to be bound by the statement above
  // first.
  core.flagsAttribute =
      Bound<FlagsAttribute>(system, TypeKind::Class, "System.FlagsAttribute", StorageMode::Shared)
          .Base<Attribute>()
          .Sealed()
          .Constructor<>()
          .Type();
}

void RegisterPrimitiveTypes(AssemblyData& system) {
  Primitive<bool>(system, "System.Boolean");
  Primitive<char16_t>(system, "System.Char");
  Primitive<std::int8_t>(system, "System.SByte");
  Primitive<std::uint8_t>(system, "System.Byte");
  Primitive<std::int16_t>(system, "System.Int16");
  Primitive<std::uint16_t>(system, "System.UInt16");
  Primitive<std::int32_t>(system, "System.Int32");
  Primitive<std::uint32_t>(system, "System.UInt32");
  Primitive<std::int64_t>(system, "System.Int64");
  Primitive<std::uint64_t>(system, "System.UInt64");
  Primitive<float>(system, "System.Single");
  Primitive<double>(system, "System.Double");
  // `long long` is a C++ type of its own beside int64_t (long) on this platform.
  BindCpp(const_cast<TypeData&>(*TypeOf<std::int64_t>().Data()), typeid(long long),
          CppSlot<long long>::data, StorageMode::Inline, sizeof(long long), {});
  // Both extra bindings reuse the entries made above for the 64-bit integers, so they must stay
  // after them. No second System.UInt64 is created; the two C++ types lead to one type entry.
  BindCpp(const_cast<TypeData&>(*TypeOf<std::uint64_t>().Data()), typeid(unsigned long long),
          CppSlot<unsigned long long>::data, StorageMode::Inline, sizeof(unsigned long long), {});
}

void RegisterTextAndTypeTypes(AssemblyData& system) {
  BuiltinTypes& core = MutableCore();
  TypeBuilder string =
      Bound<std::string>(system, TypeKind::Class, "System.String", StorageMode::Shared).Sealed();
  // Makes a string a sequence of System.Char. This needs both the char16_t binding and the
  // enumerableOf slot, so primitives and sequence interfaces must be registered before this
  // function runs.
  string.Implements(core.enumerableOf.MakeGenericType({TypeOf<char16_t>()}));
  const_cast<TypeData&>(*string.Type().Data()).form = ObjectForm::String;
  // The text of a string value is a copy of its characters, with no quotes added; texts composed
  // from items, such as "[key, value]", rely on that.
  string.TextForm(
      [](const BoxedValue& value) { return *static_cast<const std::string*>(value.Address()); });
  core.string = string.Type();
  core.type =
      Bound<TypeRef>(system, TypeKind::Class, "System.Type", StorageMode::Inline)
          .TextForm([](const BoxedValue& value) { return Unbox<TypeRef>(value).ToString(); })
          .Type();
}

void RegisterSequenceInterfaces(AssemblyData& system) {
  BuiltinTypes& core = MutableCore();
  core.enumerable =
      TypeBuilder(NewType(system, TypeKind::Interface, "System.Collections.IEnumerable")).Type();
  // Uses its own callback instead of Extends because the parent, IEnumerable, is not generic and
  // so takes no type argument.
  core.enumerableOf =
      Interface(system, "System.Collections.Generic.IEnumerable`1", Variance::Covariant,
                [](TypeBuilder& b) { b.Implements(Core().enumerable); });
  // ICollection`1 and IList`1 are invariant, while the read-only interfaces are covariant: a
  // covariant T lets a sequence of a derived item type be used as one of its base type. Each
  // definition follows the parent that its callback looks up.
  core.collectionOf = Interface(system, "System.Collections.Generic.ICollection`1", Variance::None,
                                Extends(&BuiltinTypes::enumerableOf));
  core.readOnlyCollectionOf = Interface(system, "System.Collections.Generic.IReadOnlyCollection`1",
                                        Variance::Covariant, Extends(&BuiltinTypes::enumerableOf));
  core.listOf = Interface(system, "System.Collections.Generic.IList`1", Variance::None,
                          Extends(&BuiltinTypes::collectionOf));
  core.readOnlyListOf =
      Interface(system, "System.Collections.Generic.IReadOnlyList`1", Variance::Covariant,
                Extends(&BuiltinTypes::readOnlyCollectionOf));
  core.array = TypeBuilder(NewType(system, TypeKind::Class, "System.Array"))
                   .Abstract()
                   .Implements(core.enumerable)
                   .Type();
}

// An optional value that holds something is the value itself, so the
// constructor hands its argument back and the default is null.
void RegisterNullable(AssemblyData& system) {
  TypeData& data = NewType(system, TypeKind::ValueType, "System.Nullable`1");
  data.isSealed = true;
  SetGenericParameters(
      data, {GenericParameterSpec{.name = "T", .valueTypeConstraint = true}}, [](TypeBuilder& b) {
        // Constructing a Nullable over int from 5 yields the boxed Int32 5 itself, so the result's
        // type is Int32 and no wrapper object exists. The spec is positional, as for
        // System.Object, with one parameter in the third place.
        b.Constructor(MethodSpec{
            ".ctor",
            {},
            {{.name = "value", .type = b.Argument(0)}},
            false,
            true,
            Dispatch::None,
            {},
            [](const BoxedValue&, std::span<const BoxedValue> args) { return args[0]; }});
      });
  MutableCore().nullable = TypeRef(&data);
}

}  // namespace

void RegisterSystemTypes() {
  AssemblyData& system = OpenAssembly("System.Private.CoreLib");
  // The order matters: strings need Char and IEnumerable`1, arrays need IEnumerable, and the
  // collections come after the tuples because KeyValuePair`2 copies its equality and hash from
  // ValueTuple`2. Moving a group up can make it read an empty slot.
  RegisterRootTypes(system);
  RegisterPrimitiveTypes(system);
  RegisterDecimalType(system);
  RegisterSequenceInterfaces(system);
  RegisterTextAndTypeTypes(system);
  RegisterNullable(system);
  RegisterTupleTypes(system);
  RegisterCallableTypes(system);
  RegisterCollectionTypes(system);
}

}  // namespace Platform::Types::internal
