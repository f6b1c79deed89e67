/*
 * Checks that the built-in generic collection definitions, closed over item types at run time, can
 * be created, filled and read back as native vectors, and that arrays hold their slots to the item
 * type. The collection tests go from a definition through MakeGenericType and CreateInstance to a
 * boxed instance, then reach its methods by position in the declared list. The array tests work on
 * the ArrayObject behind a box from CreateArray, so a store made through it shows in later reads
 * of the same box.
 */
#include "clientcore/platform/types/collections.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

// The input 1, 2, 3, 2 repeats an item, so the cases tell apart insertion order, newest-first
// order (2, 3, 2, 1) and a set that drops the second 2.
TEST(CollectionsTest, EachKindIsBuiltFromASequenceInOrder) {
  const BuiltinTypes& b = Builtins();
  struct Case {
    TypeRef definition;
    std::vector<int> enumerated;
  } cases[] = {
      {b.list, {1, 2, 3, 2}},
      {b.stack, {2, 3, 2, 1}},
      {b.queue, {1, 2, 3, 2}},
      {b.hashSet, {1, 2, 3}},
      {b.linkedList, {1, 2, 3, 2}},
      {b.concurrentStack, {2, 3, 2, 1}},
      {b.concurrentQueue, {1, 2, 3, 2}},
      {b.concurrentBag, {2, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition.GetFullName());
    TypeRef type = c.definition.MakeGenericType({TypeOf<int>()});
    BoxedValue collection = type.CreateInstance({Box(std::vector<int>{1, 2, 3, 2})});
    EXPECT_EQ(collection.Type(), type);
    EXPECT_EQ(Unbox<std::vector<int>>(collection), c.enumerated);
    EXPECT_TRUE(b.enumerableOf.MakeGenericType({TypeOf<int>()}).IsAssignableFrom(type));
    // The method at index 0 must return the item count: 3 for the set, 4 for the other kinds.
    // Reordering the declared methods would break this call.
    EXPECT_EQ(Unbox<int>(type.GetDeclaredMethods()[0].Invoke(collection, {})),
              int(c.enumerated.size()));
    BoxedValue empty = type.CreateInstance();
    EXPECT_EQ(AsCollection(empty)->Count(), 0u);
  }
}

TEST(CollectionsTest, ConstructedFromOtherCollectionsAndOfAnyItemType) {
  TypeRef strings = Builtins().list.MakeGenericType({TypeOf<std::string>()});
  BoxedValue list = strings.CreateInstance({Box(std::vector<std::string>{"a", "b"})});
  TypeRef queueOfStrings = Builtins().queue.MakeGenericType({TypeOf<std::string>()});
  // The source is another boxed collection here, not a boxed vector, and its item order must
  // survive the copy.
  BoxedValue queue = queueOfStrings.CreateInstance({list});
  EXPECT_EQ(Unbox<std::vector<std::string>>(queue), (std::vector<std::string>{"a", "b"}));
  TypeRef nested =
      Builtins().list.MakeGenericType({Builtins().list.MakeGenericType({TypeOf<int>()})});
  EXPECT_EQ(nested.GetFullName(),
            "System.Collections.Generic.List`1[System.Collections.Generic.List`1[System.Int32]]");
  EXPECT_EQ(AsCollection(nested.CreateInstance())->Count(), 0u);
  // A vector of ints matches no constructor of a list of strings, so the error is a missing method
  // and not a failed cast.
  EXPECT_THROW(strings.CreateInstance({Box(std::vector<int>{1})}), MissingMethodException);
}

TEST(CollectionsTest, AddingMethodsAndTheDictionary) {
  TypeRef set = Builtins().hashSet.MakeGenericType({TypeOf<std::string>()});
  BoxedValue s = set.CreateInstance();
  // Picked by position, so the name is checked before the calls below rely on it.
  MethodInfo add = set.GetDeclaredMethods()[1];
  EXPECT_EQ(add.Name(), "Add");
  EXPECT_TRUE(Unbox<bool>(add.Invoke(s, {Box("x")})));
  EXPECT_FALSE(Unbox<bool>(add.Invoke(s, {Box("x")})));
  TypeRef dictionary =
      Builtins().dictionary.MakeGenericType({TypeOf<std::string>(), TypeOf<int>()});
  BoxedValue d = dictionary.CreateInstance();
  MethodInfo put = dictionary.GetDeclaredMethods()[0];
  put.Invoke(d, {Box("one"), Box(1)});
  // The duplicate key makes the method itself fail, and Invoke wraps that error. The checks below
  // show that the first entry keeps its value 1.
  EXPECT_THROW(put.Invoke(d, {Box("one"), Box(2)}), TargetInvocationException);
  std::vector<BoxedValue> entries = AsSequence(d)->ToVector();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].ToString(), "[one, 1]");
  EXPECT_EQ(Unbox<int>(entries[0].Type().GetField("Value").GetValue(entries[0])), 1);
}

TEST(ArraysTest, CreateStoreAndRanks) {
  BoxedValue array = CreateArray(TypeOf<std::string>(), 2);
  ArrayObject* a = AsArray(array);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetValue(0).IsNull());
  // Slot 0 stays null, since the int offered to it next is rejected. Both unboxings at the end
  // depend on that null.
  a->SetValue(1, Box("x"));
  EXPECT_THROW(a->SetValue(0, Box(1)), InvalidCastException);
  EXPECT_THROW(a->SetValue(2, Box("y")), IndexOutOfRangeException);
  EXPECT_THROW(Unbox<std::vector<std::string>>(array),
               NullReferenceException);  // a null item is no std::string
  EXPECT_EQ(Unbox<std::vector<std::optional<std::string>>>(array),
            (std::vector<std::optional<std::string>>{std::nullopt, "x"}));
}

TEST(ArraysTest, NullFitsReferenceAndOptionalSlotsButNoValueTypeSlot) {
  BoxedValue numbers = CreateArray(TypeOf<int>(), 2);
  AsArray(numbers)->SetValue(0, Box(5));
  try {
    AsArray(numbers)->SetValue(0, BoxedValue());
    // Records a failure without leaving the test, so the later checks still run.
    ADD_FAILURE() << "null stored into an Int32 slot";
  } catch (const InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "Object of type 'null' cannot be stored in an array of 'System.Int32'.");
  }
  EXPECT_EQ(Unbox<int>(AsArray(numbers)->GetValue(0)), 5) << "the slot keeps its value";

  // A plain boxed int fits an optional slot, and null can then replace it.
  BoxedValue optionals = CreateArray(TypeOf<std::optional<int>>(), 1);
  AsArray(optionals)->SetValue(0, Box(3));
  AsArray(optionals)->SetValue(0, BoxedValue());
  EXPECT_TRUE(AsArray(optionals)->GetValue(0).IsNull());

  BoxedValue texts = CreateArray(TypeOf<std::string>(), 1);
  AsArray(texts)->SetValue(0, Box("x"));
  AsArray(texts)->SetValue(0, BoxedValue());
  EXPECT_TRUE(AsArray(texts)->GetValue(0).IsNull());
}

TEST(ArraysTest, ObjectArraysTakeAnythingAndGridsHaveRanks) {
  BoxedValue objects = CreateArray(Builtins().object, 2);
  AsArray(objects)->SetValue(0, Box(1));
  AsArray(objects)->SetValue(1, Box("a"));
  EXPECT_EQ(AsArray(objects)->GetValue(1).ToString(), "a");
  // A 2 by 3 grid has 6 cells. GetValue takes one flat index, so 5 is the last cell, still at its
  // initial zero.
  const std::size_t lengths[] = {2, 3};
  BoxedValue grid = CreateArray(TypeOf<int>(), lengths);
  EXPECT_EQ(grid.Type(), TypeOf<int>().MakeArrayType(2));
  EXPECT_EQ(AsArray(grid)->Rank(), 2);
  EXPECT_EQ(AsArray(grid)->Length(), 6u);
  EXPECT_EQ(AsArray(grid)->GetLength(1), 3u);
  EXPECT_EQ(Unbox<int>(AsArray(grid)->GetValue(5)), 0);
  EXPECT_THROW(Unbox<std::vector<int>>(objects), InvalidCastException);
}

}  // namespace
}  // namespace Platform::Types
