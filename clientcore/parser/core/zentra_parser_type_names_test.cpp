#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/parser_test_fixtures.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/registration.h"

namespace ParserCoreTest {
namespace {

using Platform::Types::AssemblyBuilder;
using Platform::Types::Builtins;
using Platform::Types::Decimal;
using Platform::Types::TypeKind;
using UnitTest::ZentraParser;

class ParseTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTestAssembly();
    names_ = &CoreTestNameTypes();
  }

  static std::string FailureOf(std::string_view name) {
    try {
      ZentraParser::ParseType(name);
    } catch (const Platform::Exception& error) {
      return error.Message();
    }
    return "<no failure>";
  }

  const NameTypes* names_ = nullptr;
};

TypeRef Generic(TypeRef definition, std::initializer_list<TypeRef> arguments) {
  return definition.MakeGenericType(arguments);
}
TypeRef Tuple(std::initializer_list<TypeRef> items) {
  return Platform::Types::MakeValueTupleType(std::vector<TypeRef>(items));
}

TEST_F(ParseTypeTest, ResolvesShortNamesAndForms) {
  const TypeRef i = TypeOf<std::int32_t>(), s = TypeOf<std::string>();
  struct Case {
    std::string_view name;
    TypeRef expected;
  };
  const Case cases[] = {
      {"int", i},
      {"  int\t", i},
      {"float", TypeOf<float>()},
      {"decimal", TypeOf<Decimal>()},
      {"double", TypeOf<double>()},
      {"string", s},
      {"bool", TypeOf<bool>()},
      {"byte", TypeOf<std::uint8_t>()},
      {"sbyte", TypeOf<std::int8_t>()},
      {"uint", TypeOf<std::uint32_t>()},
      {"short", TypeOf<std::int16_t>()},
      {"ushort", TypeOf<std::uint16_t>()},
      {"long", TypeOf<std::int64_t>()},
      {"ulong", TypeOf<std::uint64_t>()},
      {"char", TypeOf<char16_t>()},
      {"object", Builtins().object},
      {"System.Int32", i},
      {"Int32", i},
      {"int32", i},   // case-insensitive, in the System namespace
      {"STRING", s},  // no short name: found as System.String ignoring case
      {"int`1", i},   // the part before the backtick is a short name
      {"List<int>", Generic(Builtins().list, {i})},
      {"System.Collections.Generic.List<int>", Generic(Builtins().list, {i})},
      {"Dictionary<string, List<int>>",
       Generic(Builtins().dictionary, {s, Generic(Builtins().list, {i})})},
      {"List<>", Builtins().list},
      {"Dictionary<,>", Builtins().dictionary},
      {"Dictionary< , >", Builtins().dictionary},
      {"List<int?>", Generic(Builtins().list, {Generic(Builtins().nullable, {i})})},
      {"int[]", i.MakeArrayType()},
      {"int[,,]", i.MakeArrayType(3)},
      {"int[][]", i.MakeArrayType().MakeArrayType()},
      {"int[,][]", i.MakeArrayType(2).MakeArrayType()},
      {"List<int>[]", Generic(Builtins().list, {i}).MakeArrayType()},
      {"int?", Generic(Builtins().nullable, {i})},
      {"string?", s},
      {"int[]?", i.MakeArrayType()},
      {"(int, string)", Tuple({i, s})},
      {"(int)", Tuple({i})},
      {"(int, (string, bool))", Tuple({i, Tuple({s, TypeOf<bool>()})})},
      {"(int, string)?", Generic(Builtins().nullable, {Tuple({i, s})})},
      {"(int)[]", Tuple({i}).MakeArrayType()},
      {"(List<int>, Dictionary<string, int>)",
       Tuple({Generic(Builtins().list, {i}), Generic(Builtins().dictionary, {s, i})})},
      {"Vec3", TypeOf<Engine::Vec3>()},
      {"UnitTest.IUTParser", TypeOf<UnitTest::IUTParser>()},
      {"ParserCoreTest.IntParser", TypeOf<IntParser>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    ASSERT_TRUE(c.expected);
    EXPECT_EQ(ZentraParser::ParseType(c.name), c.expected) << c.expected.ToString();
  }
}

TEST_F(ParseTypeTest, LongTuplesNestFromTheEighthType) {
  const TypeRef i = TypeOf<std::int32_t>(), s = TypeOf<std::string>();
  const TypeRef eight = ZentraParser::ParseType("(int, int, int, int, int, int, int, string)");
  EXPECT_EQ(eight, Builtins().valueTuples[7].MakeGenericType({i, i, i, i, i, i, i, Tuple({s})}));

  std::string fifteen = "(";
  std::vector<TypeRef> items;
  for (int k = 0; k < 15; ++k) {
    fifteen += k == 0 ? "int" : ", int";
    items.push_back(i);
  }
  fifteen += ")";
  const TypeRef inner =
      Builtins().valueTuples[7].MakeGenericType({i, i, i, i, i, i, i, Tuple({i})});
  EXPECT_EQ(ZentraParser::ParseType(fifteen),
            Builtins().valueTuples[7].MakeGenericType({i, i, i, i, i, i, i, inner}));
  EXPECT_EQ(ZentraParser::ParseType(fifteen), Platform::Types::MakeValueTupleType(items));
}

TEST_F(ParseTypeTest, SearchOrderIsCaseThenNamespaceThenAssembly) {
  struct Case {
    std::string_view name;
    TypeRef expected;
  };
  const Case cases[] = {
      {"ParserCoreTest.Names.Probe", names_->probe},
      {"ParserCoreTest.Names.PROBE", names_->probeUpper},
      {"parsercoretest.names.probe", names_->probe},  // first registered wins
      {"Gadget", names_->engineGadget},               // Engine before Engine.UI
      {"UI.Gadget", names_->engineUiGadget},          // Engine + UI.Gadget
      {"gadget", names_->engineGadget},
      {"Widget", names_->widget},   // the sixth namespace
      {"Twin", names_->twinFirst},  // the earlier assembly
      {"Velmor.Dranik.Twin", names_->twinFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(ZentraParser::ParseType(c.name), c.expected);
  }
}

TEST_F(ParseTypeTest, Failures) {
  for (int attempt = 0; attempt < 2; ++attempt) {  // a failure is not remembered
    SCOPED_TRACE(attempt);
    EXPECT_EQ(FailureOf("Nope"),
              "No type of name 'Nope' could be found in the specified assemblies and namespaces.");
  }
  EXPECT_EQ(FailureOf("Nope<int>"),
            "No type of name 'Nope`1' could be found in the specified assemblies and namespaces.");
  EXPECT_EQ(FailureOf("List<int, Nope>"),
            "No type of name 'List`2' could be found in the specified assemblies and namespaces.");
  EXPECT_EQ(FailureOf("IUTParser"),
            "No type of name 'IUTParser' could be found in the specified assemblies and "
            "namespaces.");
  EXPECT_THROW(ZentraParser::ParseType("Nope"), Platform::TypeLoadException);
  EXPECT_THROW(ZentraParser::ParseType("int<string>"), Platform::ArgumentException);
  EXPECT_THROW(ZentraParser::ParseType("IEnumerable<int>?"), Platform::ArgumentException);
  EXPECT_THROW(ZentraParser::ParseType("()"), Platform::IndexOutOfRangeException);
  EXPECT_THROW(ZentraParser::ParseType("( )"), Platform::IndexOutOfRangeException);
  EXPECT_THROW(ZentraParser::ParseType("IEnumerable<int>?"), Platform::ArgumentException);
  EXPECT_THROW(ZentraParser::ParseType(""), Platform::TypeLoadException);
}

TEST_F(ParseTypeTest, NestingDeeperThanTheLimitFailsWithAParserException) {
  const std::string message =
      "Type name nests deeper than the limit of 256 levels (ZentraParser::SetMaxTypeNameDepth)";
  std::string generic;
  for (int k = 0; k < 10000; ++k) generic += "List<";
  generic += "int" + std::string(10000, '>');
  std::string arrays = "int";
  for (int k = 0; k < 10000; ++k) arrays += "[]";
  const std::string tuples = std::string(10000, '(') + "int" + std::string(10000, ')');
  const std::string optionals = "int" + std::string(10000, '?');
  for (const std::string& name : {generic, arrays, tuples, optionals}) {
    SCOPED_TRACE(name.substr(0, 12));
    try {
      ZentraParser::ParseType(name);
      ADD_FAILURE() << "no failure";
    } catch (const UnitTest::ParserException& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
  EXPECT_EQ(ZentraParser::ParseType("List<List<int>>"),
            Generic(Builtins().list, {Generic(Builtins().list, {TypeOf<std::int32_t>()})}));
  EXPECT_EQ(ZentraParser::GetMaxTypeNameDepth(), ZentraParser::kDefaultMaxTypeNameDepth);
  EXPECT_THROW(ZentraParser::SetMaxTypeNameDepth(0), Platform::ArgumentOutOfRangeException);
}

TEST_F(ParseTypeTest, NamespacesAreTheSixDefaults) {
  EXPECT_THAT(ZentraParser::GetAllNamespaces(),
              ::testing::ElementsAre("System", "System.Collections", "System.Collections.Generic",
                                     "Engine", "Engine.UI", "Velmor.Dranik"));
}

TEST_F(ParseTypeTest, SafeFromSeveralThreads) {
  const TypeRef expected = ZentraParser::ParseType("Dictionary<string, List<int>>");
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k)
        if (ZentraParser::ParseType("Dictionary<string, List<int>>") != expected) ++mismatches[t];
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_THAT(mismatches, ::testing::Each(0));
}

}  // namespace
}  // namespace ParserCoreTest
