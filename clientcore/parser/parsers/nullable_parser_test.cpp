/*
 * Reads optionals of an int, a vector and a tuple through the core, and asks a bare NullableParser
 * only for its generic type and priority.
 */
#include "clientcore/parser/parsers/nullable_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::Builtins;
using Platform::Types::TypeOf;

class NullableParserTest : public testing::ParserTest {};

TEST_F(NullableParserTest, OptionalValuesAreNullOrTheValue) {
  EXPECT_EQ(Read<std::optional<int>>("null"), std::nullopt);
  EXPECT_EQ(Read<std::optional<int>>("(null)"), std::nullopt);
  EXPECT_EQ(Read<std::optional<int>>("5"), 5);
  // The boxed result carries the type int, not the optional type that was asked for.
  EXPECT_EQ(parser_.Parse("5", TypeOf<std::optional<int>>()).Type(), TypeOf<int>());
  EXPECT_EQ(Read<std::optional<Engine::Vec3>>("1,2,3"), (Engine::Vec3{1, 2, 3}));
  using OptionalPair = std::optional<std::tuple<int, int>>;
  EXPECT_EQ(Read<OptionalPair>("(1,2)"), OptionalPair(std::tuple<int, int>(1, 2)));
  // The null test is case-sensitive, so Null goes on to be read as the element type and the
  // message names int.
  EXPECT_EQ(FailureOf<std::optional<int>>("Null").message,
            "Cannot parse 'Null' to the type 'int'.");
  NullableParser parser;
  EXPECT_EQ(parser.GenericType(), Builtins().nullable);
  EXPECT_EQ(parser.Priority(), -500);
}

}  // namespace
}  // namespace UnitTest::Parsers
