/*
 * Checks that text becomes each supported collection with its items in the right order, that items
 * may themselves be collections, and how failures surface. Of closes a generic definition over an
 * item type, and Items parses and then unboxes to a plain vector, so differently ordered
 * collections compare against simple lists.
 */
#include "clientcore/parser/parsers/collection_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/collections.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;
using testing::Wrapped;

class CollectionParserTest : public testing::ParserTest {
 protected:
  static TypeRef Of(TypeRef definition, TypeRef item) { return definition.MakeGenericType({item}); }
  // The items in the collection's enumeration order.
  std::vector<int> Items(const std::string& text, TypeRef type) {
    const BoxedValue value = parser_.Parse(text, type);
    EXPECT_EQ(value.Type(), type);
    // Unboxing to a vector walks the collection in its own order, so a stack comes back with its
    // last item first.
    return Unbox<std::vector<int>>(value);
  }
};

TEST_F(CollectionParserTest, BuildsEachCollectionFromTheItemsInOrder) {
  const TypeRef item = TypeOf<int>();
  struct Case {
    TypeRef definition;
    std::string text;
    std::vector<int> enumerated;
  };
  // Items are added from left to right. A stack given 1,2,3 therefore enumerates 3,2,1, and the
  // set given 1,2,1,3,2 keeps the first of each duplicate, leaving 1,2,3.
  const Case cases[] = {
      {Builtins().list, "1,2,3", {1, 2, 3}},
      {Builtins().list, "[1, 2, 3]", {1, 2, 3}},
      {Builtins().list, "", {}},
      {Builtins().stack, "1,2,3", {3, 2, 1}},  // 3 on top
      {Builtins().queue, "1,2,3", {1, 2, 3}},  // 1 at the front
      {Builtins().hashSet, "1,2,1,3,2", {1, 2, 3}},
      {Builtins().linkedList, "1,2,3", {1, 2, 3}},
      {Builtins().concurrentStack, "1,2,3", {3, 2, 1}},
      {Builtins().concurrentQueue, "1,2,3", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.definition.GetName()) + " " + c.text);
    EXPECT_EQ(Items(c.text, Of(c.definition, item)), c.enumerated);
  }
  // A concurrent bag promises no order, so its items are sorted before the comparison and it stays
  // out of the table.
  std::vector<int> bag = Items("1,2,3", Of(Builtins().concurrentBag, item));
  std::sort(bag.begin(), bag.end());
  EXPECT_EQ(bag, (std::vector<int>{1, 2, 3}));
}

TEST_F(CollectionParserTest, ItemsMayBeAnyParsableType) {
  const TypeRef vectors = Of(Builtins().list, TypeOf<Engine::Vec3>());
  EXPECT_EQ(Unbox<std::vector<Engine::Vec3>>(parser_.Parse("(1,2,3),(4,5,6)", vectors)),
            (std::vector<Engine::Vec3>{{1, 2, 3}, {4, 5, 6}}));
  const TypeRef words = Of(Builtins().list, TypeOf<std::string>());
  EXPECT_EQ(Unbox<std::vector<std::string>>(parser_.Parse("a,\"b,c\"", words)),
            (std::vector<std::string>{"a", "b,c"}));
  const TypeRef lists = Of(Builtins().list, Of(Builtins().list, TypeOf<int>()));
  // Read first as an array of List<int> with the pieces [1,2] and [3]; each piece then goes
  // through CollectionParser again as a list of its own.
  const BoxedValue nested = parser_.Parse("[1,2],[3]", lists);
  // Must stop the test on null, because the next line dereferences the same result.
  ASSERT_NE(Platform::Types::AsSequence(nested), nullptr);
  EXPECT_EQ(Platform::Types::AsSequence(nested)->Count(), 2u);
}

TEST_F(CollectionParserTest, ItemFailuresArriveAsTheCoreDeliversThem) {
  const TypeRef listOfInt = Of(Builtins().list, TypeOf<int>());
  ExpectInputFailure("1,x", listOfInt, "Cannot parse 'x' to the type 'int'.");

  // The collection is never constructed here: the overflow leaves the array step, and the
  // List<int> wrapper is added around the int[] one.
  ExpectWrappedFailure(
      "1,99999999999", listOfInt,
      Wrapped("List<int>", "CollectionParser",
              Wrapped("int[]", "ArrayParser",
                      Wrapped("int", "PrimitiveParser",
                              "Value was either too large or too small for an Int32."))));
}

TEST_F(CollectionParserTest, AcceptsTheEightCollectionsOfAnyItemType) {
  // Built directly, since the question is which types this parser claims and not which parser a
  // core would choose.
  CollectionParser parser;
  for (TypeRef definition : {Builtins().list, Builtins().stack, Builtins().queue,
                             Builtins().hashSet, Builtins().linkedList, Builtins().concurrentStack,
                             Builtins().concurrentQueue, Builtins().concurrentBag}) {
    SCOPED_TRACE(definition.GetFullName());
    EXPECT_TRUE(parser.CanParse(Of(definition, TypeOf<std::string>())));
  }
  // A generic type outside the eight definitions is refused even with an int item, and a plain
  // array is left to ArrayParser.
  EXPECT_FALSE(parser.CanParse(Of(Builtins().listOf, TypeOf<int>())));
  EXPECT_FALSE(parser.CanParse(TypeOf<std::vector<int>>()));
  EXPECT_EQ(parser.Priority(), -2000);
}

}  // namespace
}  // namespace UnitTest::Parsers
