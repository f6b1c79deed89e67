#include "clientcore/parser/parsers/string_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::TypeOf;

class StringParserTest : public testing::ParserTest {};

TEST_F(StringParserTest, ReadsTexts) {
  struct Case {
    std::string text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"hello", "hello"},
      {"\"hello\"", "hello"},
      {"\"\"two layers\"\"", "two layers"},
      {"\"say \\\"hi\\\"\"", "say \"hi\""},
      {"say \\\"hi\\\"", "say \"hi\""},
      {"a\\b", "a\\b"},  // a backslash before anything but a quote stays
      {"\"a, b\"", "a, b"},
      {"  spaced  ", "  spaced  "},  // nothing encloses it, so it comes back untrimmed
      {"\" padded \"", "padded"},    // quotes are stripped with the blanks inside them
      {"(text)", "text"},            // the core drops enclosing parentheses first
      {"\"(text)\"", "(text)"},
      {"", ""},
      {"\"null\"", "null"},
      {"null", std::nullopt},  // the core answers null before any parser
      {"(null)", std::nullopt},
      {"\"a\" + \"b\"", "\"a\" + \"b\""},  // two quoted words are not enclosed as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<std::optional<std::string>>(c.text), c.expected);
  }
}

TEST_F(StringParserTest, OutranksEveryOtherParser) {
  StringParser parser;
  EXPECT_EQ(parser.Priority(), 2147483647);
  EXPECT_NE(dynamic_cast<StringParser*>(parser_.GetParser(TypeOf<std::string>())), nullptr);
}

TEST_F(StringParserTest, SameTextTwiceSharesTheCachedValue) {
  const auto first = parser_.Parse("\"cached\"", TypeOf<std::string>());
  const auto second = parser_.Parse("\"cached\"", TypeOf<std::string>());
  EXPECT_TRUE(ReferenceEquals(first, second));
}

}  // namespace
}  // namespace UnitTest::Parsers
