/*
 * Checks the member names, nesting, printing, equality and argument checks of tuple types. Some
 * types come from std::tuple through TypeOf and Box, others from the explicit type-making
 * functions, so both routes are covered. The two helpers flatten descriptors into lists of names
 * that can be compared in a single assertion.
 */
#include "clientcore/platform/types/tuples.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

std::vector<std::string> FieldNames(TypeRef type) {
  std::vector<std::string> names;
  for (const FieldInfo& field : type.GetDeclaredFields()) names.push_back(field.Name());
  return names;
}

std::vector<std::string> ConstructorParameterNames(TypeRef type) {
  std::vector<std::string> names;
  // A type without constructors yields an empty list, which also keeps the index 0 below valid.
  if (type.GetConstructors().empty()) return names;
  for (const ParameterInfo& p : type.GetConstructors()[0].GetParameters()) names.push_back(p.name);
  return names;
}

TEST(TuplesTest, TheEighthItemOfAnEightTupleIsTheRestField) {
  const TypeRef eight = TypeOf<std::tuple<int, int, int, int, int, int, int, int>>();
  EXPECT_EQ(FieldNames(eight), (std::vector<std::string>{"Item1", "Item2", "Item3", "Item4",
                                                         "Item5", "Item6", "Item7", "Rest"}));
  EXPECT_EQ(ConstructorParameterNames(eight),
            (std::vector<std::string>{"item1", "item2", "item3", "item4", "item5", "item6", "item7",
                                      "rest"}));
  // Seven of the eight ints fill Item1 to Item7, which leaves a one-item tuple for Rest.
  EXPECT_EQ(eight.GetField("Rest").FieldType(), TypeOf<std::tuple<int>>());
  EXPECT_FALSE(eight.GetField("Item8"));
  EXPECT_EQ(eight.GetGenericTypeDefinition().GetGenericArguments()[7].GetName(), "TRest");
}

TEST(TuplesTest, ShorterTuplesNameEveryItemItemN) {
  const TypeRef seven = TypeOf<std::tuple<int, int, int, int, int, int, std::string>>();
  EXPECT_EQ(FieldNames(seven), (std::vector<std::string>{"Item1", "Item2", "Item3", "Item4",
                                                         "Item5", "Item6", "Item7"}));
  EXPECT_EQ(seven.GetField("Item7").FieldType(), TypeOf<std::string>());
  // A reference tuple follows the same naming as a value tuple.
  const TypeRef pair = MakeReferenceTupleType(std::vector{TypeOf<int>(), TypeOf<double>()});
  EXPECT_EQ(FieldNames(pair), (std::vector<std::string>{"Item1", "Item2"}));
  EXPECT_EQ(ConstructorParameterNames(pair), (std::vector<std::string>{"item1", "item2"}));
}

TEST(TuplesTest, FieldsReadTheItemsAndTheRestReadsTheNestedTuple) {
  // The last two of the nine values end up in the nested tuple. Rest therefore reads as (8, 9),
  // while printing the whole value shows a flat list.
  const BoxedValue nine =
      Box(std::tuple<int, int, int, int, int, int, int, int, int>(1, 2, 3, 4, 5, 6, 7, 8, 9));
  EXPECT_EQ(Unbox<int>(nine.Type().GetField("Item7").GetValue(nine)), 7);
  const BoxedValue rest = nine.Type().GetField("Rest").GetValue(nine);
  EXPECT_EQ(rest.Type(), (TypeOf<std::tuple<int, int>>()));
  EXPECT_EQ(rest.ToString(), "(8, 9)");
  EXPECT_EQ(nine.ToString(), "(1, 2, 3, 4, 5, 6, 7, 8, 9)");
}

TEST(TuplesTest, EqualTuplesHashAlikeAndDifferentOnesCompareUnequal) {
  const BoxedValue a = Box(std::tuple<int, std::string>(1, "a"));
  const BoxedValue same = Box(std::tuple<int, std::string>(1, "a"));
  const BoxedValue other = Box(std::tuple<int, std::string>(1, "b"));
  EXPECT_TRUE(a.Equals(same));
  EXPECT_EQ(a.Hash(), same.Hash());
  EXPECT_FALSE(a.Equals(other));
  // Both hashes start from the same first item, so they differ only because the hashes of "a" and
  // "b" do.
  EXPECT_NE(a.Hash(), other.Hash());
}

TEST(TuplesTest, MakeTupleChecksTheTypeAndTheItems) {
  const TypeRef pair = MakeValueTupleType(std::vector{TypeOf<int>(), TypeOf<std::string>()});
  const auto made = Unbox<std::tuple<int, std::string>>(MakeTuple(pair, {Box(1), Box("x")}));
  EXPECT_EQ(made, std::make_tuple(1, std::string("x")));
  // The failures in order: too few items, items in the wrong positions, a type that is no tuple,
  // and a tuple type without items.
  EXPECT_THROW(MakeTuple(pair, {Box(1)}), ArgumentException);
  EXPECT_THROW(MakeTuple(pair, {Box("x"), Box(1)}), ArgumentException);
  EXPECT_THROW(MakeTuple(TypeOf<int>(), {Box(1)}), ArgumentException);
  EXPECT_THROW(MakeValueTupleType({}), ArgumentException);
  // A value that is no tuple gives an empty span rather than an exception.
  EXPECT_TRUE(TupleItems(Box(1)).empty());
}

}  // namespace
}  // namespace Platform::Types
