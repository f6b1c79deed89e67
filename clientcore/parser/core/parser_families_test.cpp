/*
 * Exercises the parser families through small concrete parsers that count their work or echo their
 * input. The tests call them mostly through IUTParser, as the core does, with a stub in place of
 * the core's recursion, so call counts tell a cached answer from a fresh parse. Covered are
 * priorities and accepted types, the checks on generic definitions, the keys of the two caches,
 * and the conversions and failures of ParseRecursive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/parser/core/basic_ut_parser.h"
#include "clientcore/parser/core/generic_ut_parser.h"
#include "clientcore/parser/core/mass_generic_ut_parser.h"
#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/parser_test_fixtures.h"
#include "clientcore/parser/core/polymorphic_cached_ut_parser.h"
#include "clientcore/parser/core/polymorphic_ut_parser.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"

namespace ParserCoreTest {
namespace {

using Platform::Types::Box;
using Platform::Types::Builtins;
using Platform::Types::Unbox;
using UnitTest::IUTParser;
using UnitTest::RecursiveParser;

// A recursive parser answering a fixed value and counting its calls.
struct FixedRecursive {
  // May be changed after binding: ParseRecursiveConverts binds once, then assigns new answers and
  // expects them to be returned. The bound object therefore has to outlive the RecursiveParser
  // made from it.
  BoxedValue answer;
  int calls = 0;
  BoxedValue operator()(std::string_view, TypeRef) {
    ++calls;
    return answer;
  }
};

// Counts parses; "bad" fails with a ParserInputException.
class CountingBasic : public UnitTest::BasicCachedUTParser<std::int32_t> {
 public:
  int parses = 0;

 protected:
  std::int32_t Parse(std::string_view value) override {
    // Counted before the throw, so failed attempts show up in the total too.
    ++parses;
    if (value == "bad") throw UnitTest::ParserInputException("bad text");
    // The added 1 separates this parser's result from the recursive answer: a stub answering 41
    // gives 42.
    return ParseRecursive<std::int32_t>(value) + 1;
  }
};

class CountingPolymorphic : public UnitTest::PolymorphicCachedUTParser<BoxedValue> {
 public:
  int parses = 0;

 protected:
  BoxedValue Parse(std::string_view value, TypeRef type) override {
    ++parses;
    // The result spells out both text and type, so an entry returned for the wrong key shows up as
    // a wrong string, such as "A:Int32" where "A:String" is expected.
    return Box(std::string(value) + ":" + std::string(type.GetName()));
  }
};

class PlainPolymorphic : public UnitTest::PolymorphicUTParser<IUTParser> {
 protected:
  // Value is the family's own return type. The test asks this class just for its priority and
  // accepted types, so a call here fails loudly.
  Value Parse(std::string_view, TypeRef) override { throw std::logic_error("not used"); }
};

class ListFamily : public UnitTest::GenericUTParser {
 public:
  explicit ListFamily(TypeRef definition) : GenericUTParser(definition) {}

 protected:
  // "r" asks the recursive parser; other texts come back as text.
  BoxedValue Parse(std::string_view value, TypeRef type) override {
    if (value == "r") return ParseRecursive(value, type);
    return Box(std::string(value));
  }
};

class CollectionsFamily : public UnitTest::MassGenericUTParser {
 public:
  explicit CollectionsFamily(std::vector<TypeRef> definitions)
      : MassGenericUTParser(std::move(definitions)) {}

 protected:
  // Ignores the type and never recurses; the tests use this family for acceptance and constructor
  // checks.
  BoxedValue Parse(std::string_view value, TypeRef) override { return Box(std::string(value)); }
};

// Exposes the protected ParseRecursive helpers.
class Recurser : public UnitTest::BasicUTParser<std::int32_t> {
 public:
  // Sets by hand what the three-argument Parse otherwise stores, so the helpers can be tested
  // without a parse around them.
  void Bind(const RecursiveParser& parser) { _recursiveParser = parser; }
  template <class T>
  T Element(std::string_view text) {
    return ParseRecursive<T>(text);
  }
  // The untyped form hands back the box itself, so a null answer passes through where Element has
  // to convert it.
  BoxedValue Raw(std::string_view text, TypeRef type) { return ParseRecursive(text, type); }

 protected:
  std::int32_t Parse(std::string_view) override { return 0; }
};

class ParserFamiliesTest : public ::testing::Test {
 protected:
  // Runs before each test, but the registration itself happens once per process.
  void SetUp() override { RegisterCoreTestAssembly(); }
};

TEST_F(ParserFamiliesTest, PrioritiesAndAcceptedTypes) {
  const TypeRef ints = TypeOf<std::int32_t>();
  const TypeRef listOfInt = Builtins().list.MakeGenericType({ints});
  CountingBasic basic;
  PlainPolymorphic polymorphic;
  ListFamily generic(Builtins().list);
  CollectionsFamily mass({Builtins().list, Builtins().stack});
  EXPECT_EQ(basic.Priority(), 0);
  EXPECT_EQ(polymorphic.Priority(), -1000);
  EXPECT_EQ(generic.Priority(), -500);
  EXPECT_EQ(mass.Priority(), -2000);

  struct Case {
    IUTParser* parser;
    TypeRef type;
    bool accepted;
  };
  // Stack<int> tells the two generic families apart: ListFamily was given the list alone and
  // refuses it, while the mass family was given list and stack and accepts it. int[] is refused
  // although it has an element type, because an array is not a generic type.
  const Case cases[] = {
      {&basic, ints, true},
      {&basic, TypeOf<std::int64_t>(), false},
      {&basic, TypeRef(), false},
      {&polymorphic, TypeOf<UnitTest::IUTParser>(), true},
      {&polymorphic, TypeOf<IntParser>(), true},   // implements it
      {&polymorphic, TypeOf<ListParser>(), true},  // through GenericUTParser
      {&polymorphic, TypeOf<std::string>(), false},
      {&generic, listOfInt, true},
      {&generic, Builtins().list, true},  // the open definition is its own
      {&generic, Builtins().stack.MakeGenericType({ints}), false},
      {&generic, ints, false},
      {&mass, listOfInt, true},
      {&mass, Builtins().stack.MakeGenericType({ints}), true},
      {&mass, Builtins().queue.MakeGenericType({ints}), false},
      {&mass, ints.MakeArrayType(), false},
  };
  for (const Case& c : cases) {
    // An empty type gets a fixed label, so ToString is not called on it.
    SCOPED_TRACE(c.type ? c.type.ToString() : "<empty>");
    EXPECT_EQ(c.parser->CanParse(c.type), c.accepted);
  }
  EXPECT_THAT(mass.GenericTypes(), ::testing::ElementsAre(Builtins().list, Builtins().stack));
  EXPECT_EQ(generic.GenericType(), Builtins().list);
}

TEST_F(ParserFamiliesTest, GenericFamiliesCheckTheirDefinitions) {
  const TypeRef ints = TypeOf<std::int32_t>();
  const TypeRef listOfInt = Builtins().list.MakeGenericType({ints});
  struct Case {
    std::vector<TypeRef> definitions;
    std::string message;  // empty: constructs
  };
  // The last two rows hold the same members with the offending ones swapped. The message follows
  // whichever comes first: int gives the "generic type" text, List<int> the "incomplete generic
  // type" text.
  const Case cases[] = {
      {{Builtins().list}, ""},
      {{listOfInt}, "Generic Parsers must use an incomplete generic type as their base"},
      {{ints}, "Generic Parsers must use a generic type as their base"},
      {{TypeRef()}, "Generic Parsers must use a generic type as their base"},
      {{Builtins().list, ints, listOfInt}, "Generic Parsers must use a generic type as their base"},
      {{Builtins().list, listOfInt, ints},
       "Generic Parsers must use an incomplete generic type as their base"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Returns the constructor's error message, or an empty string when it succeeds, which is what
    // the first row expects. A ParserException yields a marker that matches no row, so these
    // failures must be ArgumentExceptions outside that hierarchy.
    auto failureOf = [](auto make) -> std::string {
      try {
        make();
      } catch (const UnitTest::ParserException&) {
        return "<a ParserException>";
      } catch (const Platform::ArgumentException& error) {
        return error.Message();
      }
      return "";
    };
    // ListFamily takes a single definition, so just the one-member rows apply to it; the mass
    // family runs them all.
    if (c.definitions.size() == 1) {
      EXPECT_EQ(failureOf([&] { ListFamily family(c.definitions[0]); }), c.message);
    }
    EXPECT_EQ(failureOf([&] { CollectionsFamily family(c.definitions); }), c.message);
  }
}

TEST_F(ParserFamiliesTest, BasicCacheKeysOnTheExactText) {
  CountingBasic parser;
  FixedRecursive recursive{Box(std::int32_t(41))};
  const RecursiveParser bound = RecursiveParser::Bind(recursive);
  // The call goes through the interface because the protected one-argument Parse in CountingBasic
  // hides the inherited three-argument overload.
  IUTParser& face = parser;
  const TypeRef ints = TypeOf<std::int32_t>();
  EXPECT_EQ(Unbox<std::int32_t>(face.Parse("1", ints, bound)), 42);
  EXPECT_EQ(Unbox<std::int32_t>(face.Parse("1", ints, RecursiveParser())), 42);  // a hit
  EXPECT_EQ(parser.parses, 1);
  EXPECT_EQ(recursive.calls, 1);
  // These texts differ from "1" only by a space or a leading zero, yet each is a miss: one earlier
  // parse plus three makes 4.
  for (std::string_view other : {" 1", "1 ", "01"}) face.Parse(other, ints, bound);
  EXPECT_EQ(parser.parses, 4);

  // Both attempts reach Parse and throw, taking the count from 4 to 6.
  EXPECT_THROW(face.Parse("bad", ints, bound), UnitTest::ParserInputException);
  EXPECT_THROW(face.Parse("bad", ints, bound), UnitTest::ParserInputException);
  EXPECT_EQ(parser.parses, 6);  // a failure is not stored
}

TEST_F(ParserFamiliesTest, PolymorphicCacheKeysOnTextAndType) {
  CountingPolymorphic parser;
  IUTParser& face = parser;
  // Two types with the same text, then the same type with "A" and "a", give three distinct keys.
  // The repeated "A" as Int32 is the one hit, so four calls make 3 parses. The empty recursive
  // parser is enough because this Parse never recurses.
  const TypeRef first = TypeOf<std::int32_t>(), second = TypeOf<std::string>();
  EXPECT_EQ(Unbox<std::string>(face.Parse("A", first, {})), "A:Int32");
  EXPECT_EQ(Unbox<std::string>(face.Parse("A", second, {})), "A:String");
  EXPECT_EQ(Unbox<std::string>(face.Parse("A", first, {})), "A:Int32");
  EXPECT_EQ(Unbox<std::string>(face.Parse("a", first, {})), "a:Int32");
  EXPECT_EQ(parser.parses, 3);
}

TEST_F(ParserFamiliesTest, ParseRecursiveConverts) {
  Recurser recurser;
  FixedRecursive answer;
  recurser.Bind(RecursiveParser::Bind(answer));

  answer.answer = Box(std::int32_t(5));
  EXPECT_EQ(recurser.Element<std::int32_t>("5"), 5);
  EXPECT_EQ(Unbox<std::int32_t>(recurser.Raw("5", TypeOf<std::int32_t>())), 5);
  // The box still holds an int, and asking for a string raises a cast error instead of converting
  // it.
  EXPECT_THROW(recurser.Element<std::string>("5"), Platform::InvalidCastException);

  // A null answer has three outcomes: an int cannot hold it and throws, an optional becomes
  // nullopt, and the raw form returns the null box.
  answer.answer = BoxedValue();
  EXPECT_THROW(recurser.Element<std::int32_t>("null"), Platform::NullReferenceException);
  EXPECT_EQ(recurser.Element<std::optional<std::string>>("null"), std::nullopt);
  EXPECT_TRUE(recurser.Raw("null", TypeOf<std::string>()).IsNull());
  // The ParserException handler has to stand first, since the later Platform::Exception handler
  // would catch it as well. The distinction matters because the core passes a ParserException on
  // unchanged but wraps other failures with the parser's name.
  try {
    recurser.Element<std::int32_t>("null");
  } catch (const UnitTest::ParserException&) {
    ADD_FAILURE() << "conversion failures are no ParserException";
  } catch (const Platform::Exception&) {
  }

  // Never given a recursive parser, so the helper must throw rather than return a default value.
  Recurser unbound;
  EXPECT_THROW(unbound.Element<std::int32_t>("1"), Platform::InvalidOperationException);
}

TEST_F(ParserFamiliesTest, UncachedFamiliesUseTheLatestRecursiveParser) {
  ListFamily family(Builtins().list);
  IUTParser& face = family;
  FixedRecursive one{Box(std::int32_t(1))}, two{Box(std::int32_t(2))};
  const TypeRef listOfInt = Builtins().list.MakeGenericType({TypeOf<std::int32_t>()});
  // The same text and type give 1 and then 2, so the result comes from the parser passed with each
  // call and nothing is remembered. The later "x" does not recurse, which leaves both counts at 1.
  EXPECT_EQ(Unbox<std::int32_t>(face.Parse("r", listOfInt, RecursiveParser::Bind(one))), 1);
  EXPECT_EQ(Unbox<std::int32_t>(face.Parse("r", listOfInt, RecursiveParser::Bind(two))), 2);
  EXPECT_EQ(Unbox<std::string>(face.Parse("x", listOfInt, RecursiveParser::Bind(one))), "x");
  EXPECT_EQ(one.calls, 1);
  EXPECT_EQ(two.calls, 1);
}

}  // namespace
}  // namespace ParserCoreTest
