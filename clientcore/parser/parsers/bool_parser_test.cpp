/*
 * Checks the accepted words, the refusals and repeated failures of bool reading, all through a
 * full core.
 */
#include "clientcore/parser/parsers/bool_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"

namespace UnitTest::Parsers {
namespace {

class BoolParserTest : public testing::ParserTest {};

TEST_F(BoolParserTest, ReadsTheWordsForTrueAndFalse) {
  struct Case {
    std::string text;
    bool expected;
  };
  // BoolParser trims blanks but knows nothing of parentheses, so (yes) passes because the core
  // removes them first.
  const Case cases[] = {
      {"true", true}, {"True", true},  {"TRUE", true},   {" YES ", true},  {"on", true},
      {"1", true},    {"\t1\n", true}, {"false", false}, {"False", false}, {"no", false},
      {"Off", false}, {"0", false},    {"(yes)", true},  {" off ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<bool>(c.text), c.expected);
  }
}

TEST_F(BoolParserTest, RefusesOtherWordsNamingTheLowerCasedTrimmedText) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The whole text must be one of the words: neither the prefix t nor yes with a second word is
  // enough.
  const Case cases[] = {
      {"2", "Cannot parse '2' to a bool."},
      {" MAYBE ", "Cannot parse 'maybe' to a bool."},
      {"", "Cannot parse '' to a bool."},
      {"yes please", "Cannot parse 'yes please' to a bool."},
      {"t", "Cannot parse 't' to a bool."},
      {"\u00c9", "Cannot parse '\u00e9' to a bool."},  // lower-casing is not ASCII-only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The refusal is raised directly, so it carries no inner exception.
    EXPECT_EQ(ExpectInputFailure<bool>(c.text, c.message).inner, nullptr);
  }
}

// A failure must not be remembered as a result: the same text has to throw on the second read too,
// and a good word must still work afterwards.
TEST_F(BoolParserTest, FailedTextIsReadAgainNextTime) {
  EXPECT_TRUE(FailureOf<bool>("nope").threw);
  EXPECT_TRUE(FailureOf<bool>("nope").threw);
  EXPECT_TRUE(Read<bool>("yes"));
}

}  // namespace
}  // namespace UnitTest::Parsers
