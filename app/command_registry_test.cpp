/*
 * Registers a small class of commands through the type facility and checks how a registry finds,
 * describes, completes and runs them. The registered type is built once per process, while the
 * fixture fills a new registry from it before each of its tests, so no test sees another's
 * registry. Lines run with TestParse as the argument parser; it leaves strings untouched, so the
 * expected results also show which text the split handed over. The split itself is checked at the
 * end without a registry, because SplitLine is static.
 */
#include "app/command_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/command_attribute_registration.h"
#include "clientcore/parser/core/command_parameter_description_attribute.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/registration.h"

namespace App {
namespace {

using namespace Platform::Types;
using UnitTest::CommandAttribute;
using UnitTest::CommandParameterDescriptionAttribute;

// A game's command class, registered the way game code registers one.
struct Cheats {
  static int Add(int a, int b) { return a + b; }
  static std::string Greet() { return "hello"; }
  static std::string GreetName(std::string name) { return "hello " + name; }
  static void Reset() {}
  // Takes an argument only so that both failures can be provoked: "fail" is stopped by the
  // argument count, while "fail 1" reaches the throw.
  static int Fail(int) { throw std::runtime_error("the cheat failed"); }
  // Registered with an alias but with isPublic = false, so only its visibility keeps it out of the
  // registry.
  static int Hidden() { return 0; }
  // Public and static but registered without an attribute, so nothing makes it a command.
  static int Plain() { return 1; }
  // Carries the attribute but is registered through Method instead of StaticMethod; a registry has
  // no object to call it on.
  int Instance() const { return 2; }
};

// Without a second argument the description is empty. GreetName is registered that way, so the
// description of "greet" has to come from Greet.
BoxedValue Named(std::string alias, std::string description = {}) {
  return Box(std::make_shared<CommandAttribute>(std::move(alias), std::move(description)));
}
// Gives a whole list because each parameter has its own list of attributes: Add passes two of
// these, the first for a and the second for b.
std::vector<BoxedValue> Described(std::string text) {
  return {Box(std::make_shared<CommandParameterDescriptionAttribute>(std::move(text)))};
}

TypeRef CheatsType() {
  // The static local runs the registration on the first call only. Every fixture SetUp calls this
  // function, and without the static the same assembly and class would be registered again for
  // each test.
  static const TypeRef type = [] {
    AssemblyBuilder parser("UnitTest");
    UnitTest::RegisterCommandAttributes(parser);
    AssemblyBuilder game("CommandRegistryTest");
    return game.Class<Cheats>("Game.Cheats")
        .StaticMethod("Add", &Cheats::Add,
                      {.parameterNames = {"a", "b"},
                       .attributes = {Named("add", "Adds two numbers")},
                       .parameterAttributes = {Described("the first"), Described("   ")}})
        .StaticMethod("Greet", &Cheats::Greet, {.attributes = {Named("greet", "Says hello")}})
        .StaticMethod("GreetName", &Cheats::GreetName,
                      {.parameterNames = {"name"}, .attributes = {Named("greet")}})
        .StaticMethod("Reset", &Cheats::Reset, {.attributes = {Named("")}})
        .StaticMethod("Fail", &Cheats::Fail,
                      {.parameterNames = {"n"}, .attributes = {Named("fail")}})
        .StaticMethod("Hidden", &Cheats::Hidden,
                      {.isPublic = false, .attributes = {Named("hidden")}})
        .StaticMethod("Plain", &Cheats::Plain)
        .Method("Instance", &Cheats::Instance, {.attributes = {Named("instance")}})
        .Type();
  }();
  return type;
}

// Reads ints and strings; enough to exercise dispatch without a parser.
BoxedValue TestParse(std::string_view text, TypeRef type) {
  // std::stoi throws std::invalid_argument when the text does not start with a number; the
  // pass-through test depends on that for "x".
  if (type == TypeOf<int>()) return Box(std::stoi(std::string(text)));
  // The text is boxed as it came, quotes and brackets included, which is why greet "Ann Lee" is
  // expected to answer with the quotes still in place.
  return Box(std::string(text));
}

class CommandRegistryTest : public ::testing::Test {
 protected:
  // Adds this one type instead of all loaded assemblies, so that the exact alias lists below do
  // not depend on what else the test program has registered.
  void SetUp() override { registry_.AddType(CheatsType()); }
  CommandRegistry registry_;
};

TEST_F(CommandRegistryTest, FindsPublicStaticMethodsWithTheAttribute) {
  std::vector<std::string> aliases;
  // The order is by character code: the capital R of "Reset" (82) comes before the small a of
  // "add" (97). "greet" appears once although two methods carry it, since overloads share one
  // command.
  for (const Command* command : registry_.Commands()) aliases.push_back(command->alias);
  // Sorted; "Reset" has an empty alias and goes by its method name.
  EXPECT_EQ(aliases, (std::vector<std::string>{"Reset", "add", "fail", "greet"}));
  EXPECT_EQ(registry_.Find("hidden"), nullptr);
  EXPECT_EQ(registry_.Find("instance"), nullptr);
  // Looked up by its method name, the alias it would get from an attribute with an empty one, as
  // "Reset" does.
  EXPECT_EQ(registry_.Find("Plain"), nullptr);
  EXPECT_EQ(registry_.AliasesWithPrefix("g"), std::vector<std::string>{"greet"});
  // An empty prefix matches every alias, so the result must equal the full sorted list.
  EXPECT_EQ(registry_.AliasesWithPrefix(""), aliases);
  EXPECT_TRUE(registry_.AliasesWithPrefix("z").empty());
}

TEST_F(CommandRegistryTest, DescriptionsAndSignatures) {
  const Command* add = registry_.Find("add");
  // An ASSERT, because the lines below dereference the pointer and must not run when the lookup
  // fails.
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->Description(), "Adds two numbers");
  ASSERT_EQ(add->overloads.size(), 1u);
  // A blank description is not valid and reads as none.
  EXPECT_EQ(add->overloads[0].parameterDescriptions, (std::vector<std::string>{"the first", ""}));
  // The parameter names come from parameterNames at registration, as a C++ function pointer
  // carries none.
  EXPECT_EQ(CommandRegistry::Signature("add", add->overloads[0].method), "add(int a, int b)");
  const Command* greet = registry_.Find("greet");
  ASSERT_NE(greet, nullptr);
  EXPECT_EQ(greet->overloads.size(), 2u);
  EXPECT_EQ(greet->Description(), "Says hello");
  // One argument selects GreetName; Greet, under the same alias, takes none.
  EXPECT_EQ(CommandRegistry::Signature("greet", greet->OverloadFor(1)->method),
            "greet(string name)");
}

TEST_F(CommandRegistryTest, ExecuteChoosesTheOverloadByArgumentCount) {
  struct Case {
    const char* line;
    bool hasValue;
    std::string expected;  // the string or int result as text
  };
  // In the bracket and quote cases the inner blanks must not split. "greet [1, 2]" has one
  // argument and so reaches GreetName; split at the blank it would have two, which no overload
  // takes.
  const Case cases[] = {
      {"add 2 40", true, "42"},
      {"  add   2    40  ", true, "42"},
      {"greet", true, "hello"},
      {"greet Ann", true, "hello Ann"},
      {"greet \"Ann Lee\"", true, "hello \"Ann Lee\""},
      {"greet (a b)", true, "hello (a b)"},
      {"greet [1, 2]", true, "hello [1, 2]"},
      {"greet List<Dictionary<int, int>>", true, "hello List<Dictionary<int, int>>"},
      {"Reset", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandResult result = registry_.Execute(c.line, &TestParse);
    EXPECT_EQ(result.hasValue, c.hasValue);
    // A void command leaves no value, so there is nothing to unbox or compare.
    if (!c.hasValue) continue;
    EXPECT_EQ(result.value.Type() == TypeOf<int>() ? std::to_string(Unbox<int>(result.value))
                                                   : Unbox<std::string>(result.value),
              c.expected);
  }
}

TEST_F(CommandRegistryTest, BadLinesFailWithAReason) {
  struct Case {
    const char* line;
    std::string message;
  };
  // The wording follows the counts the overloads take: "2 arguments" for add, "0 or 1 arguments"
  // for the two forms of greet, and the singular "1 argument" for fail.
  const Case cases[] = {
      {"", "empty command line"},
      {"   ", "empty command line"},
      {"jump", "unknown command 'jump' (help lists the commands)"},
      {"add 1", "'add' takes 2 arguments, not 1 (help add shows its forms)"},
      {"greet a b", "'greet' takes 0 or 1 arguments, not 2 (help greet shows its forms)"},
      {"fail", "'fail' takes 1 argument, not 0 (help fail shows its forms)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Caught by hand instead of with EXPECT_THROW because the message is compared as well.
    try {
      (void)registry_.Execute(c.line, &TestParse);
      ADD_FAILURE() << "no error";
    } catch (const Platform::ArgumentException& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST_F(CommandRegistryTest, ParserAndCommandErrorsPassThroughUnwrapped) {
  // The count is right here, so the line gets as far as parsing, and the exception std::stoi
  // throws for "x" must arrive with its own type.
  EXPECT_THROW((void)registry_.Execute("add x 1", &TestParse), std::invalid_argument);
  try {
    (void)registry_.Execute("fail 1", &TestParse);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(error.what(), "the cheat failed");
  }
}

// Both methods take one int, so under a shared alias a line such as "same 5" could mean 5 or -5.
struct Twice {
  static int One(int n) { return n; }
  static int Other(int n) { return -n; }
};

TEST_F(CommandRegistryTest, AnAliasTakesOneOverloadPerCount) {
  static const TypeRef twice = [] {
    AssemblyBuilder game("CommandRegistryTest.Twice");
    return game.Class<Twice>("Game.Twice")
        .StaticMethod("One", &Twice::One, {.attributes = {Named("same")}})
        .StaticMethod("Other", &Twice::Other, {.attributes = {Named("same")}})
        .Type();
  }();
  // Uses a registry of its own, as AddType is expected to throw here. The conflict is reported
  // when the command is added, before any line is run.
  CommandRegistry registry;
  EXPECT_THROW(registry.AddType(twice), Platform::ArgumentException);
}

TEST(CommandRegistrySplitTest, BlanksOutsideQuotesAndBracketsSplit) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Quotes and brackets stay part of their word. A blank splits again once the bracket is closed,
  // so "int[] [1, 2]" gives two words, and the escaped quote in the last case does not end the
  // quoted text.
  const Case cases[] = {
      {"help", {"help"}},
      {"  help  ", {"help"}},
      {"\thelp\t", {"help"}},
      {"", {}},
      {"   ", {}},
      {"a  b   c", {"a", "b", "c"}},
      {"parse Vec3 (1, 2, 3)", {"parse", "Vec3", "(1, 2, 3)"}},
      {"parse string \"a b\"", {"parse", "string", "\"a b\""}},
      {"parse int[] [1, 2]", {"parse", "int[]", "[1, 2]"}},
      {"type Dictionary<string, int>", {"type", "Dictionary<string, int>"}},
      {"parse (int, string) (1, \"x y\")", {"parse", "(int, string)", "(1, \"x y\")"}},
      {"say \"a \\\" b\" c", {"say", "\"a \\\" b\"", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words;
    // The words are views into the line, which is a literal here and outlives them; they are
    // copied only to compare them with strings.
    for (std::string_view word : CommandRegistry::SplitLine(c.line)) words.emplace_back(word);
    EXPECT_EQ(words, c.words);
  }
}

}  // namespace
}  // namespace App
