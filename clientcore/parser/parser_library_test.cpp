/*
 * Tests the library as a program gets it after the single start-up call: which plug-ins a
 * default-constructed core finds and in what order, how parsers and grammar constructs work
 * together, and how failures and depth limits read. The fixture registers the library before each
 * test body, and the bodies build their cores afterwards, because a core needs the registered
 * plug-ins when it is constructed.
 */
#include "clientcore/parser/parser_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/no_inject_attribute.h"
#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/parser_test_fixtures.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"

namespace UnitTest {
namespace {

using ParserCoreTest::FailureMessageOf;
using Platform::Types::Builtins;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

// The pointer's static type is only the interface, so typeid is applied to the object itself to
// reach the concrete class, whose registration gives the full name. A class without one yields a
// marker, which makes the comparison fail readably.
template <class Plugin>
std::vector<std::string> ClassNames(const std::vector<Plugin*>& plugins) {
  std::vector<std::string> names;
  for (Plugin* plugin : plugins) {
    const TypeRef type(Platform::Types::internal::FindCppType(std::type_index(typeid(*plugin))));
    names.emplace_back(type ? type.GetFullName() : "<unregistered>");
  }
  return names;
}

class ParserLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterParserLibrary(); }
};

// SetUp has already registered the library, so these four calls check that repeated and concurrent
// calls return without registering a class twice, which would throw. The names below sample the
// core types, the attributes and the engine types.
TEST_F(ParserLibraryTest, RegistersOnceFromAnyThread) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([] { RegisterParserLibrary(); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(TypeOf<IUTParser>().GetFullName(), "UnitTest.IUTParser");
  EXPECT_EQ(TypeOf<IUTGrammarConstruct>().GetFullName(), "UnitTest.IUTGrammarConstruct");
  EXPECT_EQ(TypeOf<NoInjectAttribute>().GetFullName(), "UnitTest.NoInjectAttribute");
  EXPECT_EQ(TypeOf<CommandAttribute>().GetFullName(), "UnitTest.CommandAttribute");
  EXPECT_EQ(TypeOf<Engine::SceneObject>().GetFullName(), "Engine.SceneObject");
}

TEST_F(ParserLibraryTest, DefaultCoreOrdersTheBuiltInPlugIns) {
  Platform::CapturingLogSink log;
  Platform::ScopedLogSink scoped(log);
  ZentraParser core;
  // The sequence must match exactly: a plug-in that is added, missing or moved fails the test,
  // also when only a tie is broken differently.
  EXPECT_THAT(
      ClassNames(core.GetParsers()),
      ::testing::ElementsAre("UnitTest.Parsers.StringParser", "UnitTest.Parsers.BoolParser",
                             "UnitTest.Parsers.ColorParser", "UnitTest.Parsers.SceneObjectParser",
                             "UnitTest.Parsers.QuaternionParser", "UnitTest.Parsers.TypeParser",
                             "UnitTest.Parsers.Vector2IntParser", "UnitTest.Parsers.Vector2Parser",
                             "UnitTest.Parsers.Vector3IntParser", "UnitTest.Parsers.Vector3Parser",
                             "UnitTest.Parsers.Vector4Parser", "UnitTest.Parsers.ArrayParser",
                             "UnitTest.Parsers.NullableParser", "UnitTest.Parsers.ComponentParser",
                             "UnitTest.Parsers.EnumParser", "UnitTest.Parsers.PrimitiveParser",
                             "UnitTest.Parsers.CollectionParser",
                             "UnitTest.Parsers.EnumerableParser", "UnitTest.Parsers.TupleParser"));
  EXPECT_THAT(
      ClassNames(core.GetGrammarConstructs()),
      ::testing::ElementsAre(
          "UnitTest.Grammar.AdditionOperatorGrammar", "UnitTest.Grammar.BooleanNegationGrammar",
          "UnitTest.Grammar.SubtractionOperatorGrammar", "UnitTest.Grammar.MultiplyOperatorGrammar",
          "UnitTest.Grammar.DivisionOperatorGrammar", "UnitTest.Grammar.ModulusOperatorGrammar",
          "UnitTest.Grammar.BitwiseOrOperatorGrammar", "UnitTest.Grammar.BitwiseAndOperatorGrammar",
          "UnitTest.Grammar.ExclusiveOrOperatorGrammar"));
  // Discovering the plug-ins must log nothing at any level.
  EXPECT_THAT(log.Entries(), ::testing::IsEmpty());
}

TEST_F(ParserLibraryTest, EveryDefaultCoreHasItsOwnInstances) {
  ZentraParser first, second;
  ASSERT_FALSE(first.GetParsers().empty());
  // Pointers are compared, so sharing one plug-in object between cores would fail.
  EXPECT_NE(first.GetParsers()[0], second.GetParsers()[0]);
}

// "1+2*3" splits at the plus first, giving 1 + (2*3) = 7; splitting at the star first would give
// 9.
TEST_F(ParserLibraryTest, ParsesThroughTheBuiltInPipeline) {
  ZentraParser core;
  EXPECT_EQ(core.Parse<int>("((5))"), 5);
  // Operators apply to types that declare operator methods (int declares none).
  EXPECT_EQ(core.Parse("1+2*3", TypeOf<Platform::Types::Decimal>()).ToString(), "7");
  EXPECT_THROW(core.Parse("1+2", TypeOf<int>()), ParserInputException);
  EXPECT_EQ(core.Parse<std::vector<int>>("1, 2, 3"), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(core.Parse("null", TypeOf<std::string>()).IsNull());
  EXPECT_TRUE(core.Parse("(null)", TypeOf<std::string>()).IsNull());
  EXPECT_EQ(core.Parse<TypeRef>("Dictionary<string, List<int>>"),
            ZentraParser::ParseType("Dictionary<string, List<int>>"));
}

TEST_F(ParserLibraryTest, FailuresReadAsAChainOfWrappers) {
  ZentraParser core;
  const TypeRef ints = TypeOf<int>();
  const TypeRef listOfInt = Builtins().list.MakeGenericType({ints});
  // The number lies above int's maximum of 2147483647. The wording behind the prefix is not what
  // is tested, so it is cut off and reused below.
  const std::string overflow = FailureMessageOf(core, "99999999999", ints);
  const std::string prefix = "Parsing of int via UnitTest.Parsers.PrimitiveParser failed:\n";
  ASSERT_THAT(overflow, ::testing::StartsWith(prefix));
  const std::string overflowMessage = overflow.substr(prefix.size());
  // Each level adds one line, outermost first: the list's parser asks for an int[], whose parser
  // asks for each int.
  EXPECT_EQ(FailureMessageOf(core, "1, 99999999999", listOfInt),
            "Parsing of List<int> via UnitTest.Parsers.CollectionParser failed:\n"
            "Parsing of int[] via UnitTest.Parsers.ArrayParser failed:\n" +
                prefix + overflowMessage);
  EXPECT_THROW(core.Parse("1,x", listOfInt), ParserInputException);
  // An input error gains no such lines: for "1,x" the message is the one for "x" alone.
  EXPECT_EQ(FailureMessageOf(core, "1,x", listOfInt), FailureMessageOf(core, "x", ints));
  EXPECT_THROW(core.Parse("null", ints), ParserInputException);
}

TEST_F(ParserLibraryTest, DeepNestingEndsInAParserExceptionNamingTheLimit) {
  ZentraParser core;
  TypeRef jagged = TypeOf<int>();
  // The type gets as many array levels as the text has brackets, so depth is the only mismatch
  // with the limit of 256.
  for (int k = 0; k < 300; ++k) jagged = jagged.MakeArrayType();
  const std::string deepText = std::string(300, '[') + "1" + std::string(300, ']');
  try {
    core.Parse(deepText, jagged);
    ADD_FAILURE() << "no failure";
  } catch (const ParserException& error) {
    EXPECT_EQ(error.Message(),
              "Parsing nests deeper than the limit of 256 levels (ZentraParser::SetMaxParseDepth)");
  }

  std::string deepName;
  for (int k = 0; k < 10000; ++k) deepName += "List<";
  // The closing brackets are complete, so the name is well-formed and depth is what stops it. Type
  // names have a limit of their own, hence the different message.
  deepName += "int" + std::string(10000, '>');
  try {
    core.Parse(deepName, TypeOf<TypeRef>());
    ADD_FAILURE() << "no failure";
  } catch (const ParserException& error) {
    EXPECT_EQ(error.Message(),
              "Type name nests deeper than the limit of 256 levels "
              "(ZentraParser::SetMaxTypeNameDepth)");
  }
  EXPECT_EQ(core.Parse<int>("(7)"), 7);  // the core is usable afterwards
}

}  // namespace
}  // namespace UnitTest
