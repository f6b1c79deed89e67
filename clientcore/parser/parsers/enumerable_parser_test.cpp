/*
 * Checks that each supported sequence interface yields an array, and that an unreadable item is
 * reported with the item's own message.
 */
#include "clientcore/parser/parsers/enumerable_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;

class EnumerableParserTest : public testing::ParserTest {
 protected:
  // Builds a closed type from an open definition, such as IEnumerable<int> from IEnumerable and
  // int.
  static TypeRef Of(TypeRef definition, TypeRef item) { return definition.MakeGenericType({item}); }
};

TEST_F(EnumerableParserTest, SequenceInterfacesAreReadAsArrays) {
  for (TypeRef definition :
       {Builtins().enumerableOf, Builtins().collectionOf, Builtins().readOnlyCollectionOf,
        Builtins().listOf, Builtins().readOnlyListOf}) {
    SCOPED_TRACE(definition.GetFullName());
    const BoxedValue value = parser_.Parse("[1, 2, 3]", Of(definition, TypeOf<int>()));
    EXPECT_EQ(value.Type(), TypeOf<std::vector<int>>());  // the array serves as the interface
    // The value's type is the array, not the interface asked for, so it must also count as an
    // instance of that interface.
    EXPECT_TRUE(Of(definition, TypeOf<int>()).IsInstanceOfType(value));
    EXPECT_EQ(Unbox<std::vector<int>>(value), (std::vector<int>{1, 2, 3}));
  }
  EnumerableParser parser;
  // The concrete list type is not one of the interfaces, and an array could not stand in for it.
  EXPECT_FALSE(parser.CanParse(Of(Builtins().list, TypeOf<int>())));
  EXPECT_EQ(parser.Priority(), -2000);
  // The failure names the item 'a' and its type int, not the whole text or the interface, because
  // it comes from the nested item read.
  const auto input = FailureOf("a,b", Of(Builtins().enumerableOf, TypeOf<int>()));
  EXPECT_EQ(input.message, "Cannot parse 'a' to the type 'int'.");
}

}  // namespace
}  // namespace UnitTest::Parsers
