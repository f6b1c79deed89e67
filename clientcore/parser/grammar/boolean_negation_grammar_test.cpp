/*
 * Checks the "!" construct on its own, without a parser core. The first two tests cover Match,
 * with a table of texts for bool and then with other types. The last one gives Parse a lambda as
 * its recursive parser, so the test sees each text the construct passes on and decides what comes
 * back.
 */
#include "clientcore/parser/grammar/boolean_negation_grammar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Grammar {
namespace {

using Platform::Types::Box;
using Platform::Types::BoxedValue;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;

// The no-break space literal is split in two because the "b" would otherwise be read as one more
// hex digit of the escape.
TEST(BooleanNegationGrammarTest, MatchesAMarkBeforeTextWithoutWhiteSpace) {
  struct Case {
    std::string_view text;
    bool matches;
  } cases[] = {
      {"!true", true},
      {"!!true", true},
      {"!x", true},
      {"!(a)", true},     // brackets are ordinary characters here
      {"!\"a\"", true},   // and so are quotes
      {"!true\n", true},  // one final line feed is allowed
      {"!true\n\n", false},
      {"!", false},
      {"!\n", false},
      {"! true", false},
      {"!tr ue", false},
      {"!true ", false},
      {"!a\tb", false},
      {"!a\xC2\xA0"
       "b",
       false},  // a no-break space is white space too
      {"true", false},
      {" !true", false},
      {"", false},
      {"!\xFF", true},  // an ill-formed byte reads as a character that is no white space
      {"!\xFF b", false},
  };
  BooleanNegationGrammar negation;
  const TypeRef boolean = TypeOf<bool>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(negation.Match(c.text, boolean), c.matches);
  }
}

TEST(BooleanNegationGrammarTest, OnlyTheBooleanTypeItself) {
  BooleanNegationGrammar negation;
  // Even a type that can hold a bool is refused.
  EXPECT_FALSE(negation.Match("!true", TypeOf<std::optional<bool>>()));
  EXPECT_FALSE(negation.Match("!true", TypeOf<int>()));
  EXPECT_FALSE(negation.Match("!true", TypeOf<std::string>()));
  EXPECT_EQ(negation.Precedence(), 0);
  EXPECT_EQ(negation.TriggerCharacters(), "!");
}

TEST(BooleanNegationGrammarTest, ParsesTheRestAsBoolAndNegatesIt) {
  std::vector<std::string> asked;
  auto parser = [&](std::string_view text, TypeRef type) -> BoxedValue {
    EXPECT_EQ(type, TypeOf<bool>());
    asked.emplace_back(text);
    if (text == "true") return Box(true);
    if (text == "false") return Box(false);
    throw ParserInputException("'" + std::string(text) + "' is no bool");
  };
  BooleanNegationGrammar negation;
  const TypeRef boolean = TypeOf<bool>();
  EXPECT_FALSE(Unbox<bool>(negation.Parse("!true", boolean, RecursiveParser::Bind(parser))));
  EXPECT_TRUE(Unbox<bool>(negation.Parse("!false", boolean, RecursiveParser::Bind(parser))));
  // The mark is gone from both texts, and each Parse asked exactly once.
  EXPECT_EQ(asked, (std::vector<std::string>{"true", "false"}));
  // The input error leaves Parse with its type unchanged. This call also adds "yes" to the
  // recorded texts, so it has to follow the comparison above.
  EXPECT_THROW(negation.Parse("!yes", boolean, RecursiveParser::Bind(parser)),
               ParserInputException);
}

}  // namespace
}  // namespace UnitTest::Grammar
