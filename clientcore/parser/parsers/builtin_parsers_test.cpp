/*
 * Tests the built-in parsers as a set: their ranking, which one wins for a type, and how they call
 * each other through the core. The fixture's parser_ is a core holding all of them, so a list
 * passes from the collection parser to the array parser and on to the item parser. The failure
 * tests follow the same path back up.
 */
#include "clientcore/parser/parsers/builtin_parsers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "clientcore/parser/parsers/array_parser.h"
#include "clientcore/parser/parsers/bool_parser.h"
#include "clientcore/parser/parsers/collection_parser.h"
#include "clientcore/parser/parsers/color_parser.h"
#include "clientcore/parser/parsers/component_parser.h"
#include "clientcore/parser/parsers/enum_parser.h"
#include "clientcore/parser/parsers/enumerable_parser.h"
#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/parser/parsers/nullable_parser.h"
#include "clientcore/parser/parsers/primitive_parser.h"
#include "clientcore/parser/parsers/quaternion_parser.h"
#include "clientcore/parser/parsers/scene_object_parser.h"
#include "clientcore/parser/parsers/string_parser.h"
#include "clientcore/parser/parsers/tuple_parser.h"
#include "clientcore/parser/parsers/type_parser.h"
#include "clientcore/parser/parsers/vector2_int_parser.h"
#include "clientcore/parser/parsers/vector2_parser.h"
#include "clientcore/parser/parsers/vector3_int_parser.h"
#include "clientcore/parser/parsers/vector3_parser.h"
#include "clientcore/parser/parsers/vector4_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using testing::ParserTest;
using testing::Wrapped;

class BuiltInParsersTest : public ParserTest {};

TEST_F(BuiltInParsersTest, DefaultCoreRanksTheNineteenParsersInTableOrder) {
  // Compared in full and in order, so a parser that is added, missing or moved fails the test.
  const std::vector<std::type_index> expected = {
      typeid(StringParser),      typeid(BoolParser),       typeid(ColorParser),
      typeid(SceneObjectParser), typeid(QuaternionParser), typeid(TypeParser),
      typeid(Vector2IntParser),  typeid(Vector2Parser),    typeid(Vector3IntParser),
      typeid(Vector3Parser),     typeid(Vector4Parser),    typeid(ArrayParser),
      typeid(NullableParser),    typeid(ComponentParser),  typeid(EnumParser),
      typeid(PrimitiveParser),   typeid(CollectionParser), typeid(EnumerableParser),
      typeid(TupleParser)};
  std::vector<std::type_index> actual;
  // The pointer is dereferenced so that typeid gives the actual parser class; typeid of the
  // pointer itself would be the same for each entry.
  for (IUTParser* parser : parser_.GetParsers()) actual.emplace_back(typeid(*parser));
  EXPECT_EQ(actual, expected);
}

TEST_F(BuiltInParsersTest, BoolTextIsReadByBoolParserNotPrimitiveParser) {
  // The cast gives null if another parser was picked, which proves the choice itself and not just
  // a correct result.
  EXPECT_NE(dynamic_cast<BoolParser*>(parser_.GetParser(TypeOf<bool>())), nullptr);
  EXPECT_TRUE(Read<bool>("True"));
  EXPECT_TRUE(Read<bool>("yes"));  // a word PrimitiveParser would refuse
}

TEST_F(BuiltInParsersTest, ListOfIntWithOverflowingSecondItemGivesThreeWrapperLines) {
  const TypeRef listOfInt = Platform::Types::Builtins().list.MakeGenericType({TypeOf<int>()});
  // 99999999999 is above the Int32 maximum of 2147483647. The error starts in the int parser and
  // gains a wrapper there, another from the int[] and a third from the List<int>, the outermost
  // standing first.
  ExpectWrappedFailure(
      "1,99999999999,3", listOfInt,
      Wrapped("List<int>", "CollectionParser",
              Wrapped("int[]", "ArrayParser",
                      Wrapped("int", "PrimitiveParser",
                              "Value was either too large or too small for an Int32."))));
}

TEST_F(BuiltInParsersTest, InputFailureOfANestedItemArrivesAloneWithoutWrapperLines) {
  const TypeRef listOfInt = Platform::Types::Builtins().list.MakeGenericType({TypeOf<int>()});
  // This takes the same path as the overflow case, but x is an input failure, so the int message
  // comes through unchanged and mentions neither the array nor the list.
  ExpectInputFailure("1,x", listOfInt, "Cannot parse 'x' to the type 'int'.");
}

TEST_F(BuiltInParsersTest, CompositesNestThroughTheCore) {
  // Each piece loses its brackets when it is read as an int array.
  EXPECT_EQ(Read<std::vector<std::vector<int>>>("[1,2],[3]"),
            (std::vector<std::vector<int>>{{1, 2}, {3}}));
  // The comma inside the quotes does not split; the string parser drops the quotes.
  const TypeRef listOfString =
      Platform::Types::Builtins().list.MakeGenericType({TypeOf<std::string>()});
  // The list is first read as a string[], so the quotes must survive the split and be dropped only
  // when the single item is read.
  EXPECT_EQ(
      Platform::Types::Unbox<std::vector<std::string>>(parser_.Parse("a,\"b,c\"", listOfString)),
      (std::vector<std::string>{"a", "b,c"}));
  using Nine = std::tuple<int, std::string, bool, float, double, Engine::Vec2, std::vector<int>,
                          std::optional<int>, char16_t>;
  // Only the commas outside brackets split, which leaves nine pieces for nine members: (6,7) stays
  // whole for the vector and [8,9] for the int array. The text 5e1 reads as 50.0, and null gives
  // an empty optional.
  EXPECT_EQ(Read<Nine>("1, two, yes, 4.5, 5e1, (6,7), [8,9], null, z"),
            Nine(1, "two", true, 4.5f, 50.0, Engine::Vec2{6, 7}, {8, 9}, std::nullopt, u'z'));
}

TEST_F(BuiltInParsersTest, EachCoreHasItsOwnParserInstances) {
  ZentraParser other;
  // Both cores are alive here, so different addresses prove different instances. Sharing one would
  // mix state between cores, for example the results BoolParser caches.
  EXPECT_NE(other.GetParser(TypeOf<int>()), parser_.GetParser(TypeOf<int>()));
  EXPECT_EQ(other.Parse<int>("12"), 12);
}

}  // namespace
}  // namespace UnitTest::Parsers
