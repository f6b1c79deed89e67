/*
 * Defines the value and reference tuple types for 1 to 8 type arguments and builds the tuples
 * themselves. RegisterTupleTypes creates the sixteen generic definitions, and InstantiateTuple
 * then gives an instantiation its fields, constructor and default value. Field getters read
 * through TupleItems, while the constructor and the default go through MakeTuple, which checks the
 * items before storing them. Longer tuples nest: the eighth slot holds another tuple with the
 * remaining items.
 */
#include "clientcore/platform/types/tuples.h"

#include <fmt/format.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/builtin_registration.h"
#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types {

namespace {

// The payload must already be known to be a TupleObject, either from a check of the type's form or
// because the caller is one of the operations in TupleOps.
const TupleObject& TupleOf(const void* payload) {
  return *static_cast<const TupleObject*>(payload);
}

bool IsTupleDefinition(TypeRef definition) {
  const BuiltinTypes& core = internal::Core();
  for (int i = 0; i < 8; ++i)
    if (definition == core.valueTuples[i] || definition == core.tuples[i]) return true;
  return false;
}

// "(1, 2, 3)"; the rest tuple of an eight-item tuple continues the list.
void AppendItems(const TupleObject& tuple, std::string& out) {
  for (std::size_t i = 0; i < tuple.items.size(); ++i) {
    const BoxedValue& item = tuple.items[i];
    if (i) out += ", ";
    // Only a tuple in the eighth slot is merged into the list, so seven items followed by (8, 9)
    // print as one run ending in 7, 8, 9. A tuple in an earlier slot keeps its own parentheses.
    if (i == 7 && item.Type().Data()->form == internal::ObjectForm::Tuple)
      AppendItems(TupleOf(item.Address()), out);
    else
      out += item.ToString();
  }
}

internal::ValueOps TupleOps() {
  internal::ValueOps ops;
  ops.equals = [](const void* a, const void* b) {
    const auto &x = TupleOf(a).items, &y = TupleOf(b).items;
    // Passing both end iterators makes tuples of different lengths compare unequal instead of
    // reading past the shorter one.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const BoxedValue& p, const BoxedValue& q) { return p.Equals(q); });
  };
  ops.hash = [](const void* a) {
    std::size_t h = 0;
    // Multiplying by 31 makes the order count: two items x and y give x * 31 + y. Tuples with
    // equal items hash alike as long as the items themselves do.
    for (const BoxedValue& item : TupleOf(a).items) h = h * 31 + item.Hash();
    return h;
  };
  ops.toString = [](const BoxedValue& value) {
    std::string out = "(";
    AppendItems(TupleOf(value.Address()), out);
    return out + ")";
  };
  return ops;
}

// Index 7 of an arity of 8 is "Rest"; index 6 gives "Item7" for any arity that reaches it.
std::string ItemName(std::size_t index, std::size_t arity) {
  return index == 7 && arity == 8 ? "Rest" : "Item" + std::to_string(index + 1);
}

void InstantiateTuple(TypeBuilder& b) {
  TypeRef self = b.Type();
  const std::size_t arity = b.Arguments().size();
  std::vector<ParameterSpec> parameters;
  for (std::size_t i = 0; i < arity; ++i) {
    std::string name = ItemName(i, arity);
    parameters.push_back(
        {.name = name == "Rest" ? "rest" : "item" + std::to_string(i + 1), .type = b.Argument(i)});
    // The name is moved away here, so the parameter name has to be derived from it first. The
    // getter captures its own copy of the index, since it runs long after the loop.
    b.Field(FieldSpec{std::move(name),
                      b.Argument(i),
                      false,
                      true,
                      true,
                      [i](const BoxedValue& target) { return TupleItems(target)[i]; },
                      {}});
  }
  // A type that still has open type parameters gets its fields but neither constructor nor
  // default, because no tuple of it can be made.
  if (self.ContainsGenericParameters()) return;
  b.Constructor(MethodSpec{".ctor",
                           {},
                           std::move(parameters),
                           false,
                           true,
                           Dispatch::None,
                           {},
                           [self](const BoxedValue&, std::span<const BoxedValue> args) {
                             return MakeTuple(self,
                                              std::vector<BoxedValue>(args.begin(), args.end()));
                           }});
  if (self.IsValueType()) {
    std::vector<BoxedValue> defaults;
    // The default of a value tuple is a tuple of its arguments' defaults, so a nested rest
    // contributes its own default tuple.
    for (TypeRef argument : b.Arguments()) defaults.push_back(argument.DefaultValue());
    b.DefaultValue(MakeTuple(self, std::move(defaults)));
  }
}

TypeRef TupleDefinition(internal::AssemblyData& system, TypeKind kind, std::string_view name,
                        int arity) {
  internal::TypeData& data =
      internal::NewType(system, kind, fmt::format("System.{}`{}", name, arity));
  // TupleItems and AppendItems recognise tuples by this form.
  data.form = internal::ObjectForm::Tuple;
  data.isSealed = kind == TypeKind::ValueType;
  data.ops = TupleOps();
  std::vector<GenericParameterSpec> parameters;
  for (int i = 0; i < arity; ++i)
    parameters.push_back({.name = i == 7 ? "TRest" : "T" + std::to_string(i + 1)});
  // The rest of an eight-item value tuple is itself a value tuple.
  if (arity == 8 && kind == TypeKind::ValueType) parameters[7].valueTypeConstraint = true;
  internal::SetGenericParameters(data, std::move(parameters), InstantiateTuple);
  return TypeRef(&data);
}

// Builds the type from the inside out for more than seven items. Nine items become the 8-argument
// definition over the first seven and a 2-argument tuple; fifteen nest twice, as 7, 7 and 1. The
// definition for n arguments sits at index n - 1.
TypeRef MakeTupleTypeOf(const TypeRef (&definitions)[8], std::span<const TypeRef> items) {
  if (items.empty()) throw ArgumentException("A tuple needs at least one item.");
  if (items.size() <= 7) return definitions[items.size() - 1].MakeGenericType(items);
  TypeRef arguments[8];
  std::copy_n(items.begin(), 7, arguments);
  arguments[7] = MakeTupleTypeOf(definitions, items.subspan(7));
  return definitions[7].MakeGenericType(arguments);
}

}  // namespace

TypeRef MakeValueTupleType(std::span<const TypeRef> items) {
  return MakeTupleTypeOf(Builtins().valueTuples, items);
}
TypeRef MakeReferenceTupleType(std::span<const TypeRef> items) {
  return MakeTupleTypeOf(Builtins().tuples, items);
}

// The span points into the stored tuple, so it must not outlive the value that owns it.
std::span<const BoxedValue> TupleItems(const BoxedValue& value) {
  if (!value.SharedObject() || value.Type().Data()->form != internal::ObjectForm::Tuple) return {};
  return TupleOf(value.Address()).items;
}

BoxedValue MakeTuple(TypeRef tupleType, std::vector<BoxedValue> items) {
  if (!tupleType || !tupleType.IsConstructedGenericType() ||
      !IsTupleDefinition(tupleType.GetGenericTypeDefinition()))
    throw ArgumentException("'" + (tupleType ? tupleType.ToString() : std::string("null")) +
                            "' is no tuple type.");
  std::span<const TypeRef> arguments = tupleType.GetGenericArguments();
  // An 8-argument type expects exactly eight items with the rest already nested in the last one,
  // not a flat list.
  if (items.size() != arguments.size())
    throw ArgumentException(fmt::format("The tuple type {} has {} items, not {}.",
                                        tupleType.ToString(), arguments.size(), items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A null item fits a reference type or a nullable value type; any other item must be
    // assignable to its argument type.
    const bool fits = items[i].HasValue()
                          ? arguments[i].IsAssignableFrom(items[i].Type())
                          : !arguments[i].IsValueType() || arguments[i].IsNullableValue();
    if (!fits)
      throw ArgumentException(fmt::format(
          "Item {} of {} cannot hold a value of type '{}'.", i + 1, tupleType.ToString(),
          items[i].HasValue() ? items[i].Type().ToString() : "null"));
  }
  return BoxedValue::FromShared(tupleType,
                                std::make_shared<TupleObject>(TupleObject{std::move(items)}));
}

namespace internal {

// MakeValueTupleType, MakeReferenceTupleType and IsTupleDefinition depend on these arrays, so
// tuples cannot be made until this has run.
void RegisterTupleTypes(AssemblyData& system) {
  BuiltinTypes& core = MutableCore();
  for (int arity = 1; arity <= 8; ++arity)
    core.valueTuples[arity - 1] = TupleDefinition(system, TypeKind::ValueType, "ValueTuple", arity);
  for (int arity = 1; arity <= 8; ++arity)
    core.tuples[arity - 1] = TupleDefinition(system, TypeKind::Class, "Tuple", arity);
}

}  // namespace internal

}  // namespace Platform::Types
