/*
 * Reads type names as TypeRef values through the fixture and compares them with descriptors built
 * by TypeOf, MakeGenericType and MakeArrayType. A name that cannot be resolved must come back
 * wrapped by the core, not as an input failure.
 */
#include "clientcore/parser/parsers/type_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::Builtins;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using testing::Wrapped;

class TypeParserTest : public testing::ParserTest {};

TEST_F(TypeParserTest, ReadsTypeNames) {
  struct Case {
    std::string text;
    TypeRef expected;
  };
  // Surrounding spaces do not matter. "int[,]" must equal an array type of rank 2, while "int[]"
  // must equal the descriptor of std::vector<int>.
  const Case cases[] = {
      {"int", TypeOf<int>()},
      {" string ", TypeOf<std::string>()},
      {"System.Int64", TypeOf<std::int64_t>()},
      {"List<string>", Builtins().list.MakeGenericType({TypeOf<std::string>()})},
      {"int[,]", TypeOf<int>().MakeArrayType(2)},
      {"int[]", TypeOf<std::vector<int>>()},
      {"Vec3", TypeOf<Engine::Vec3>()},
      {"(int)", TypeOf<int>()},  // the core drops the parentheses before the name is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<TypeRef>(c.text), c.expected);
  }
}

TEST_F(TypeParserTest, UnknownNameIsWrappedByTheCore) {
  // The expected text nests the lookup's own message inside the core's wrapper, which names the
  // target type "Type" and the parser "TypeParser".
  ExpectWrappedFailure<TypeRef>(
      "NoSuchType",
      Wrapped("Type", "TypeParser",
              "No type of name 'NoSuchType' could be found in the specified assemblies and "
              "namespaces."));
}

}  // namespace
}  // namespace UnitTest::Parsers
