/*
 * Checks the type facility through its public queries: names, kinds, generic structure, interning,
 * assignability, lookup and the creation of values. Handles start from TypeOf<T>(), Builtins() or
 * FindType(), and comparing two of them compares identity, so an equality check also proves that
 * both routes reach the same interned descriptor. Three of the tests walk a local table and put
 * the row into a SCOPED_TRACE, which tells the failing row in the output. No test depends on
 * another; the array and constructed types they leave behind are found again by a repeated
 * request.
 */
#include "clientcore/platform/types/type_ref.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

// Makes the interface IList<item>, not the concrete "List`1" that Builtins().list stands for. The
// lookup must succeed, because MakeGenericType may not be called on an empty TypeRef.
TypeRef List(TypeRef item) {
  return FindType("System.Collections.Generic.IList`1").MakeGenericType({item});
}
TypeRef Enumerable(TypeRef item) { return Builtins().enumerableOf.MakeGenericType({item}); }

// A constructed type keeps the bare "IEnumerable`1" as its simple name and shows its arguments in
// the full name only. Array names carry one comma less than the rank, so rank 3 gives "[,,]",
// while an array of arrays repeats the brackets as "[][]".
TEST(TypeRefNamesTest, BuiltInTypesHaveSystemNamesAndArityMarks) {
  struct Case {
    TypeRef type;
    // `text` is what ToString() must give. It differs from `fullName` in the open Nullable`1 row
    // alone, where the parameter list "[T]" is added.
    std::string_view name, ns, fullName, text;
  } cases[] = {
      {TypeOf<int>(), "Int32", "System", "System.Int32", "System.Int32"},
      {TypeOf<std::string>(), "String", "System", "System.String", "System.String"},
      {TypeOf<int>().MakeArrayType(), "Int32[]", "System", "System.Int32[]", "System.Int32[]"},
      {TypeOf<int>().MakeArrayType(3), "Int32[,,]", "System", "System.Int32[,,]",
       "System.Int32[,,]"},
      {Builtins().nullable, "Nullable`1", "System", "System.Nullable`1", "System.Nullable`1[T]"},
      {TypeOf<std::vector<std::vector<int>>>(), "Int32[][]", "System", "System.Int32[][]",
       "System.Int32[][]"},
      {Enumerable(TypeOf<std::string>()), "IEnumerable`1", "System.Collections.Generic",
       "System.Collections.Generic.IEnumerable`1[System.String]",
       "System.Collections.Generic.IEnumerable`1[System.String]"},
      {Builtins().valueTuples[1].GetGenericArguments()[1], "T2", "System", "T2", "T2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fatal on purpose: the name queries below require a type that is not empty.
    ASSERT_TRUE(c.type);
    EXPECT_EQ(c.type.GetName(), c.name);
    EXPECT_EQ(c.type.GetNamespace(), c.ns);
    EXPECT_EQ(c.type.GetFullName(), c.fullName);
    EXPECT_EQ(c.type.ToString(), c.text);
  }
}

// Kind and predicates are separate answers: an array has its own kind yet counts as a class, an
// interface is abstract but no class, and Builtins().valueType, the base of the value types, is
// itself an abstract class and not a value type.
TEST(TypeRefKindTest, KindsAndTheirTests) {
  struct Case {
    TypeRef type;
    TypeKind kind;
    bool isClass, isValueType, isAbstract;
  } cases[] = {
      {TypeOf<int>(), TypeKind::Primitive, false, true, false},
      {TypeOf<bool>(), TypeKind::Primitive, false, true, false},
      {TypeOf<std::string>(), TypeKind::Class, true, false, false},
      {TypeOf<BoxedValue>(), TypeKind::Class, true, false, false},
      {TypeOf<int>().MakeArrayType(), TypeKind::Array, true, false, false},
      {Builtins().enumerableOf, TypeKind::Interface, false, false, true},
      {Builtins().array, TypeKind::Class, true, false, true},
      {Builtins().valueType, TypeKind::Class, true, false, true},
      {TypeOf<std::optional<int>>(), TypeKind::ValueType, false, true, false},
      {TypeOf<TypeRef>(), TypeKind::Class, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.ToString());
    EXPECT_EQ(c.type.GetKind(), c.kind);
    EXPECT_EQ(c.type.IsClass(), c.isClass);
    EXPECT_EQ(c.type.IsValueType(), c.isValueType);
    EXPECT_EQ(c.type.IsAbstract(), c.isAbstract);
  }
}

// Follows one definition, its constructed form over int and its parameter T, and checks that each
// leads back to the definition.
TEST(TypeRefGenericTest, DefinitionsArgumentsAndParameters) {
  TypeRef def = Builtins().nullable;
  TypeRef made = def.MakeGenericType({TypeOf<int>()});
  EXPECT_TRUE(def.IsGenericType());
  EXPECT_TRUE(def.IsGenericTypeDefinition());
  EXPECT_FALSE(def.IsConstructedGenericType());
  // An open definition answers itself, so code can compare definitions without first asking
  // whether the type is open or constructed.
  EXPECT_EQ(def.GetGenericTypeDefinition(), def);
  EXPECT_TRUE(made.IsConstructedGenericType());
  EXPECT_FALSE(made.ContainsGenericParameters());
  EXPECT_EQ(made.GetGenericTypeDefinition(), def);
  // Stops the test before the next line indexes an empty span.
  ASSERT_EQ(made.GetGenericArguments().size(), 1u);
  EXPECT_EQ(made.GetGenericArguments()[0], TypeOf<int>());
  TypeRef t = def.GetGenericArguments()[0];
  EXPECT_TRUE(t.IsGenericParameter());
  EXPECT_EQ(t.GetGenericParameterPosition(), 0);
  // For a parameter the declaring type is the generic definition that owns it, not an enclosing
  // type.
  EXPECT_EQ(t.GetDeclaringType(), def);
  EXPECT_TRUE(made.IsNullableValue());
  // Only the constructed type counts as an optional value; the open definition does not.
  EXPECT_FALSE(def.IsNullableValue());
  EXPECT_FALSE(TypeOf<int>().IsGenericType());
}

TEST(TypeRefMakeTest, MadeTypesAreInterned) {
  // The default rank is 1, so both spellings must reach one descriptor.
  EXPECT_EQ(TypeOf<int>().MakeArrayType(), TypeOf<int>().MakeArrayType(1));
  EXPECT_EQ(TypeOf<int>().MakeArrayType(2), TypeOf<int>().MakeArrayType(2));
  EXPECT_NE(TypeOf<int>().MakeArrayType(2), TypeOf<int>().MakeArrayType(3));
  EXPECT_EQ(Enumerable(TypeOf<int>()), Enumerable(TypeOf<int>()));
  EXPECT_NE(Enumerable(TypeOf<int>()), Enumerable(TypeOf<long>()));
  EXPECT_EQ(TypeOf<int>().MakeArrayType(2).GetArrayRank(), 2);
  EXPECT_EQ(TypeOf<int>().MakeArrayType().GetElementType(), TypeOf<int>());
}

// EXPECT_THROW also accepts classes derived from the one it names, so these lines fix the family
// of the error and not always its exact class.
TEST(TypeRefMakeTest, BadArgumentsAreArgumentErrors) {
  const BuiltinTypes& b = Builtins();
  EXPECT_THROW(b.nullable.MakeGenericType({b.enumerable}), ArgumentException);  // an interface
  EXPECT_THROW(b.nullable.MakeGenericType({TypeOf<std::string>()}), ArgumentException);
  // An optional is a value type and is still refused as the argument of another optional, so the
  // constraint asks for more than IsValueType().
  EXPECT_THROW(b.nullable.MakeGenericType({TypeOf<std::optional<int>>()}), ArgumentException);
  // Two arguments for an arity of one; the next line calls it on a type that is no generic
  // definition at all.
  EXPECT_THROW(b.nullable.MakeGenericType({TypeOf<int>(), TypeOf<int>()}), ArgumentException);
  EXPECT_THROW(TypeOf<int>().MakeGenericType({TypeOf<int>()}), ArgumentException);
  // An empty argument is reported as null, before it could be judged against the constraint of T.
  EXPECT_THROW(b.nullable.MakeGenericType({TypeRef()}), ArgumentNullException);
  EXPECT_THROW(b.voidType.MakeArrayType(), ArgumentException);
  // Zero lies just below the permitted ranks 1..32.
  EXPECT_THROW(TypeOf<int>().MakeArrayType(0), ArgumentOutOfRangeException);
  // EXPECT_THROW cannot look at the message, hence the explicit catch. FAIL() is reached only if
  // nothing was thrown.
  try {
    b.nullable.MakeGenericType({b.enumerable});
    FAIL();
  } catch (const ArgumentException& e) {
    // The message counts arguments from 0 and prints the definition in its ToString() form, with
    // "[T]".
    EXPECT_STREQ(e.what(),
                 "GenericArguments[0], 'System.Collections.IEnumerable', on 'System.Nullable`1[T]' "
                 "violates the "
                 "constraint of type 'T'.");
  }
}

// Each row asks whether a `from` value can be stored as `to`. Variance and array covariance hold
// between reference types only: string[] serves as object[], int[] does not. A contravariant
// parameter turns the direction round, so an action over object can stand in for one over string,
// since whatever handles any object handles a string too.
TEST(TypeRefAssignabilityTest, BasesInterfacesVarianceArraysAndNullable) {
  const BuiltinTypes& b = Builtins();
  TypeRef object = b.object, string = TypeOf<std::string>(), integer = TypeOf<int>();
  TypeRef readOnlyList = b.readOnlyListOf;
  struct Case {
    const char* name;
    // `from` may be empty, which gives false as in the last row; `to` may not, because the query
    // is called on it.
    TypeRef to, from;
    bool expected;
  } cases[] = {
      {"same type", integer, integer, true},
      {"object takes everything", object, integer, true},
      {"object takes interfaces", object, b.enumerable, true},
      {"base class", b.valueType, integer, true},
      {"no reverse", integer, object, false},
      {"unrelated", string, integer, false},
      {"array as IList<T>", List(integer), integer.MakeArrayType(), true},
      {"array as IEnumerable<T>", Enumerable(integer), integer.MakeArrayType(), true},
      {"covariant array as IList", List(object), string.MakeArrayType(), true},
      {"no value-type covariance", Enumerable(object), integer.MakeArrayType(), false},
      {"array covariance", object.MakeArrayType(), string.MakeArrayType(), true},
      {"rank must match", object.MakeArrayType(2), string.MakeArrayType(), false},
      {"no value-type array covariance", object.MakeArrayType(), integer.MakeArrayType(), false},
      {"two-dimensional is no IList", List(integer), integer.MakeArrayType(2), false},
      {"array base", b.array, integer.MakeArrayType(), true},
      {"array as non-generic IEnumerable", b.enumerable, integer.MakeArrayType(), true},
      {"optional takes its argument", TypeOf<std::optional<int>>(), integer, true},
      {"argument does not take optional", integer, TypeOf<std::optional<int>>(), false},
      {"declared covariance", readOnlyList.MakeGenericType({object}),
       readOnlyList.MakeGenericType({string}), true},
      {"invariant interface", List(object), List(string), false},
      {"contravariant parameter takes a base", b.actions[0].MakeGenericType({string}),
       b.actions[0].MakeGenericType({object}), true},
      {"contravariant parameter refuses a derived type", b.actions[0].MakeGenericType({object}),
       b.actions[0].MakeGenericType({string}), false},
      {"covariant result", b.funcs[0].MakeGenericType({object}),
       b.funcs[0].MakeGenericType({string}), true},
      {"inherited interface", Enumerable(integer), List(integer), true},
      {"string as IEnumerable<char>", Enumerable(TypeOf<char16_t>()), string, true},
      {"empty", integer, TypeRef(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.to.IsAssignableFrom(c.from), c.expected);
  }
}

TEST(TypeRefLookupTest, AssembliesListAndFindTypes) {
  std::vector<Assembly> assemblies = LoadedAssemblies();
  // Guards the accesses to assemblies[0] below.
  ASSERT_GE(assemblies.size(), 1u);
  // The list is in load order, and the core library comes first in it.
  EXPECT_EQ(assemblies[0].Name(), "System.Private.CoreLib");
  Assembly core = assemblies[0];
  EXPECT_EQ(core.GetTypes()[0], Builtins().object);
  EXPECT_EQ(core.GetType("System.Int32"), TypeOf<int>());
  // Lookup respects letter case unless the second argument is true, and a miss answers an empty
  // handle instead of throwing.
  EXPECT_FALSE(core.GetType("system.int32"));
  EXPECT_EQ(core.GetType("system.INT32", true), TypeOf<int>());
  EXPECT_FALSE(core.GetType("System.Missing"));
  EXPECT_EQ(FindType("System.Collections.Generic.IList`1"), Builtins().listOf);
  EXPECT_EQ(FindType("system.collections.generic.list`1", true), Builtins().list);
  EXPECT_EQ(TypeOf<int>().GetAssembly(), core);
  EXPECT_EQ(FindAssembly("System.Private.CoreLib"), core);
  EXPECT_FALSE(FindAssembly("Nope"));
}

TEST(TypeRefValuesTest, DefaultsAndCreation) {
  EXPECT_EQ(Unbox<int>(TypeOf<int>().DefaultValue()), 0);
  EXPECT_TRUE(TypeOf<std::string>().DefaultValue().IsNull());
  // An optional is a value type, but its default has no value and therefore boxes as null, just
  // like the default of a string.
  EXPECT_TRUE(TypeOf<std::optional<int>>().DefaultValue().IsNull());
  // Creating an int without arguments gives the same zero as DefaultValue().
  EXPECT_EQ(Unbox<int>(TypeOf<int>().CreateInstance()), 0);
  // A string is neither abstract nor open; it merely lacks a public parameterless constructor. The
  // interface and the open definition below can never have instances and so report a different
  // error.
  EXPECT_THROW(TypeOf<std::string>().CreateInstance(), MissingMethodException);
  EXPECT_THROW(Builtins().enumerable.CreateInstance(), InvalidOperationException);
  EXPECT_THROW(Builtins().nullable.CreateInstance(), InvalidOperationException);
  BoxedValue object = Builtins().object.CreateInstance();
  EXPECT_EQ(object.Type(), Builtins().object);
  EXPECT_FALSE(object.IsNull());
  // The argument is the length, not an element: Box(3) yields {0, 0, 0}.
  BoxedValue array = TypeOf<int>().MakeArrayType().CreateInstance({Box(3)});
  EXPECT_EQ(Unbox<std::vector<int>>(array), (std::vector<int>{0, 0, 0}));
}

}  // namespace
}  // namespace Platform::Types
