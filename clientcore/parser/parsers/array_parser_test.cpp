/*
 * Checks array reading through a full core rather than a lone ArrayParser, so the items pass
 * through the real element parsers. ShapeOf reduces a parsed array to its lengths and flat items,
 * which lets one table cover ranks 2 and 3 and empty shapes that hold no items but still differ in
 * their lengths. Failure tests separate input failures, which arrive unwrapped, from other errors,
 * which gain one wrapper per parser passed.
 */
#include "clientcore/parser/parsers/array_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/array_object.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::AsArray;
using Platform::Types::BoxedValue;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;
using testing::Wrapped;

class ArrayParserTest : public testing::ParserTest {
 protected:
  // The lengths and the row-major items of a parsed array.
  struct Shape {
    std::vector<std::size_t> lengths;
    std::vector<int> items;
    bool operator==(const Shape&) const = default;
  };
  Shape ShapeOf(const std::string& text, TypeRef type) {
    const BoxedValue value = parser_.Parse(text, type);
    EXPECT_EQ(value.Type(), type);
    // Points into the boxed value above, which has to outlive it.
    const Platform::Types::ArrayObject* array = AsArray(value);
    Shape shape;
    // The type check above does not stop the test, so a value that is not an array returns an
    // empty shape and fails the caller's comparison instead of being dereferenced.
    if (array == nullptr) return shape;
    for (int d = 0; d < array->Rank(); ++d) shape.lengths.push_back(array->GetLength(d));
    for (const BoxedValue& item : array->Items()) shape.items.push_back(Unbox<int>(item));
    return shape;
  }
};

TEST_F(ArrayParserTest, ReadsOneDimensionalArraysWithOrWithoutBrackets) {
  struct Case {
    std::string text;
    std::vector<int> expected;
  };
  // ArrayParser drops square brackets only, so the cases with parentheses rely on the core
  // removing those first, around the whole text or around one item. Blank text gives no items, not
  // one empty item.
  const Case cases[] = {
      {"1, 2, 3", {1, 2, 3}},
      {"[1, 2, 3]", {1, 2, 3}},
      {"[[1, 2, 3]]", {1, 2, 3}},
      {"", {}},
      {"[]", {}},
      {"  ", {}},
      {"7", {7}},
      {"(1),(2)", {1, 2}},
      {"([4,5])", {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<std::vector<int>>(c.text), c.expected);
  }
}

TEST_F(ArrayParserTest, ItemsGoThroughTheCoreAsTheElementType) {
  EXPECT_EQ(Read<std::vector<std::vector<int>>>("[1,2],[3]"),
            (std::vector<std::vector<int>>{{1, 2}, {3}}));
  // The quoted comma does not split, and the quoted empty text still counts as a third item.
  EXPECT_EQ(Read<std::vector<std::string>>("a, \"b, c\", \"\""),
            (std::vector<std::string>{"a", "b, c", ""}));
  EXPECT_EQ(Read<std::vector<Engine::Vec2>>("(1,2),(3,4)"),
            (std::vector<Engine::Vec2>{{1, 2}, {3, 4}}));
  EXPECT_EQ(Read<std::vector<std::optional<int>>>("1,null,3"),
            (std::vector<std::optional<int>>{1, std::nullopt, 3}));
  EXPECT_EQ(Read<std::vector<std::optional<std::string>>>("a,null"),
            (std::vector<std::optional<std::string>>{"a", std::nullopt}));
}

TEST_F(ArrayParserTest, ItemFailuresArriveAsTheCoreDeliversThem) {
  ExpectInputFailure<std::vector<int>>("[1,x]", "Cannot parse 'x' to the type 'int'.");
  // An empty piece between two commas is kept as an item and fails as an int; it is not skipped.
  EXPECT_EQ(FailureOf<std::vector<int>>("1,,2").message, "Cannot parse '' to the type 'int'.");

  // 256 is one above the largest byte. That is not an input failure, so the message is wrapped
  // once for the byte and again for the byte[].
  ExpectWrappedFailure<std::vector<std::uint8_t>>(
      "1,256", Wrapped("byte[]", "ArrayParser",
                       Wrapped("byte", "PrimitiveParser",
                               "Value was either too large or too small for an unsigned byte.")));
}

TEST_F(ArrayParserTest, ReadsMultiDimensionalArraysFromNestedRows) {
  const TypeRef grid = TypeOf<int>().MakeArrayType(2);
  const TypeRef cube = TypeOf<int>().MakeArrayType(3);
  struct Case {
    std::string text;
    TypeRef type;
    Shape expected;
  };
  // In the first case the outer pair is dropped, leaving rows [1,2] and [3,4]; each gives 2 items,
  // so both lengths are 2. For [[],[]] two rows are counted and each has length 0, giving 2 x 0.
  // For [] no row is ever read, so the deeper lengths end as 0.
  const Case cases[] = {
      {"[[1,2],[3,4]]", grid, {{2, 2}, {1, 2, 3, 4}}},
      {"[1,2],[3,4]", grid, {{2, 2}, {1, 2, 3, 4}}},  // the outer pair is optional
      {"[ [1, 2, 3] , [4, 5, 6] ]", grid, {{2, 3}, {1, 2, 3, 4, 5, 6}}},
      {"[[1,2]]", grid, {{1, 2}, {1, 2}}},
      {"[[1],[2],[3]]", grid, {{3, 1}, {1, 2, 3}}},
      {"[[(1),(2)]]", grid, {{1, 2}, {1, 2}}},
      {"[]", grid, {{0, 0}, {}}},
      {"", grid, {{0, 0}, {}}},
      {"[[],[]]", grid, {{2, 0}, {}}},
      {"[[[1,2],[3,4]],[[5,6],[7,8]]]", cube, {{2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {"[]", cube, {{0, 0, 0}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShapeOf(c.text, c.type), c.expected);
  }
}

TEST_F(ArrayParserTest, FlatOrRaggedRowsAreInputFailures) {
  const TypeRef grid = TypeOf<int>().MakeArrayType(2);
  const TypeRef cube = TypeOf<int>().MakeArrayType(3);
  const std::string flat =
      "Each row of a multi-dimensional array must be enclosed in square brackets, one level per "
      "dimension, such as [[1,2],[3,4]] for a two-dimensional array.";
  const std::string ragged = "The rows of a multi-dimensional array must all have the same length.";
  struct Case {
    std::string text;
    TypeRef type;
    std::string message;
  };
  // A text with one level too few fails as flat: [1,2] as a grid loses its only pair, and the
  // piece 1 is then no row. The same happens one level deeper when [[1,2],[3,4]] is read as a
  // cube. In the last case the second dimension is first measured as 2, then as 1, so it is
  // ragged.
  const Case cases[] = {
      {"1,2,3,4", grid, "Cannot parse '1,2,3,4' to the type 'int[,]'. " + flat},
      {"[1,2]", grid, "Cannot parse '[1,2]' to the type 'int[,]'. " + flat},
      {"[[1,2],3]", grid, "Cannot parse '[[1,2],3]' to the type 'int[,]'. " + flat},
      {"[[1,2],[3]]", grid, "Cannot parse '[[1,2],[3]]' to the type 'int[,]'. " + ragged},
      {"[[1],[2,3]]", grid, "Cannot parse '[[1],[2,3]]' to the type 'int[,]'. " + ragged},
      {"[[],[1]]", grid, "Cannot parse '[[],[1]]' to the type 'int[,]'. " + ragged},
      {"[[1,2],[3,4]]", cube, "Cannot parse '[[1,2],[3,4]]' to the type 'int[,,]'. " + flat},
      {"[[[1],[2]],[[3]]]", cube,
       "Cannot parse '[[[1],[2]],[[3]]]' to the type 'int[,,]'. " + ragged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectInputFailure(c.text, c.type, c.message);
  }
}

TEST_F(ArrayParserTest, AcceptsEveryArrayType) {
  // Asked directly, without a core, since the type check and the priority depend on no other
  // parser.
  ArrayParser parser;
  EXPECT_TRUE(parser.CanParse(TypeOf<std::vector<int>>()));
  EXPECT_TRUE(parser.CanParse(TypeOf<std::string>().MakeArrayType(3)));
  EXPECT_FALSE(parser.CanParse(TypeOf<int>()));
  EXPECT_EQ(parser.Priority(), -100);
}

}  // namespace
}  // namespace UnitTest::Parsers
