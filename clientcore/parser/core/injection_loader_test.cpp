#include "clientcore/parser/core/injection_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <typeindex>
#include <vector>

#include "clientcore/parser/core/basic_ut_parser.h"
#include "clientcore/parser/core/generic_ut_parser.h"
#include "clientcore/parser/core/no_inject_attribute.h"
#include "clientcore/parser/core/parser_test_fixtures.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/builtin_types.h"

namespace ParserCoreTest {

using Platform::LogLevel;
using UnitTest::InjectionLoader;
using UnitTest::IUTGrammarConstruct;
using UnitTest::IUTParser;
using UnitTest::RecursiveParser;
using namespace Discovery;

namespace {

std::vector<std::string> NamesIn(std::span<const TypeRef> types, std::string_view prefix) {
  std::vector<std::string> names;
  for (TypeRef type : types)
    if (type.GetFullName().starts_with(prefix)) names.emplace_back(type.GetFullName());
  return names;
}

template <class T>
std::vector<std::string> InstanceNames(const std::vector<std::shared_ptr<T>>& instances) {
  std::vector<std::string> names;
  for (const std::shared_ptr<T>& instance : instances) {
    const TypeRef type(Platform::Types::internal::FindCppType(std::type_index(typeid(*instance))));
    if (type && type.GetFullName().starts_with(kDiscovery)) names.emplace_back(type.GetName());
  }
  return names;
}

class InjectionLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterCoreTestAssembly(); }
  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink scopedLog_{log_};
};

TEST_F(InjectionLoaderTest, KeepsImplementersThatAreConcreteAndNotMarked) {
  InjectionLoader<IUTParser> loader;
  EXPECT_THAT(
      NamesIn(loader.GetInjectableTypes(false), kDiscovery),
      ::testing::ElementsAre(
          "ParserCoreTest.Discovery.DiscoveredFirst", "ParserCoreTest.Discovery.NeedsArgument",
          "ParserCoreTest.Discovery.SubOfMarked", "ParserCoreTest.Discovery.ClosedGenericFixture",
          "ParserCoreTest.Discovery.NotGenericFixture", "ParserCoreTest.Discovery.DiscoveredLast"));
  InjectionLoader<IUTGrammarConstruct> grammar;
  EXPECT_THAT(NamesIn(grammar.GetInjectableTypes(false), "ParserCoreTest."),
              ::testing::ElementsAre("ParserCoreTest.AdditionGrammar",
                                     "ParserCoreTest.Discovery.DiscoveredGrammar"));
  // The families of the core itself are abstract.
  EXPECT_THAT(NamesIn(loader.GetInjectableTypes(false), "UnitTest."), ::testing::IsEmpty());
}

TEST_F(InjectionLoaderTest, InstantiatesWhatItCanAndLogsTheRest) {
  InjectionLoader<IUTParser> loader;
  EXPECT_THAT(InstanceNames(loader.GetInjectedInstances(false).ToVector()),
              ::testing::ElementsAre("DiscoveredFirst", "SubOfMarked", "DiscoveredLast"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "Could not load UnitTest.IUTParser "
                            "ParserCoreTest.Discovery.NeedsArgument as it is missing a public "
                            "parameterless constructor."));
  const std::vector<std::string> exceptions = log_.Messages(LogLevel::Exception);
  EXPECT_THAT(exceptions,
              ::testing::Contains(::testing::HasSubstr(
                  "Generic Parsers must use an incomplete generic type as their base")));
  EXPECT_THAT(exceptions, ::testing::Contains(::testing::HasSubstr(
                              "Generic Parsers must use a generic type as their base")));
}

TEST_F(InjectionLoaderTest, StoresTheWalkUntilForcedToReload) {
  static int lateCount = 0;
  InjectionLoader<IUTParser> loader;
  const std::span<const TypeRef> first = loader.GetInjectableTypes(false);
  const std::span<const TypeRef> again = loader.GetInjectableTypes(false);
  EXPECT_EQ(first.data(), again.data());
  EXPECT_EQ(first.size(), again.size());

  // A parser class registered after the walk is seen only after a reload.
  const std::string lateName = "ParserCoreTest.Late.Parser" + std::to_string(++lateCount);
  Platform::Types::AssemblyBuilder late("ParserCoreTest.Late");
  late.Dynamic(Platform::Types::TypeKind::Class, lateName).Implements(TypeOf<IUTParser>());
  EXPECT_THAT(NamesIn(loader.GetInjectableTypes(false), lateName), ::testing::IsEmpty());
  EXPECT_THAT(NamesIn(loader.GetInjectableTypes(true), lateName), ::testing::ElementsAre(lateName));
  EXPECT_THAT(NamesIn(loader.GetInjectableTypes(false), lateName),
              ::testing::ElementsAre(lateName));
}

TEST_F(InjectionLoaderTest, InstancesAreMadeLazilyAndAnewOnEveryWalk) {
  InjectionLoader<IUTParser> loader;
  const TypeRef firstType = TypeOf<DiscoveredFirst>();
  const UnitTest::InjectedInstances<IUTParser> instances =
      loader.GetInjectedInstances(std::span<const TypeRef>(&firstType, 1));
  const int before = firstConstructions.load();
  EXPECT_EQ(firstConstructions.load(), before);  // nothing made yet
  std::vector<std::shared_ptr<IUTParser>> walkOne = instances.ToVector();
  EXPECT_EQ(firstConstructions.load(), before + 1);
  std::vector<std::shared_ptr<IUTParser>> walkTwo = instances.ToVector();
  EXPECT_EQ(firstConstructions.load(), before + 2);
  ASSERT_EQ(walkOne.size(), 1u);
  ASSERT_EQ(walkTwo.size(), 1u);
  EXPECT_NE(walkOne[0], walkTwo[0]);
}

TEST_F(InjectionLoaderTest, GivenTypesAreMadeInTheGivenOrder) {
  InjectionLoader<IUTParser> loader;
  const TypeRef types[] = {TypeOf<DiscoveredLast>(), TypeOf<NeedsArgument>(),
                           TypeOf<DiscoveredFirst>()};
  EXPECT_THAT(InstanceNames(loader.GetInjectedInstances(types).ToVector()),
              ::testing::ElementsAre("DiscoveredLast", "DiscoveredFirst"));
  EXPECT_EQ(log_.Messages(LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace ParserCoreTest
