#include "clientcore/bundles/json_formatter.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"

namespace Client {
namespace {

struct LayoutCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(JsonFormatterTest, LaysOutTokens) {
  const LayoutCase cases[] = {
      {"empty input", "", ""},
      {"object holding a number and an array", R"({"a":1,"b":[2,3]})",
       "{\n    \"a\" : 1,    \n    \"b\" : \n    [\n        2,        \n        3\n    ]\n}"},
      {"spaces between tokens disappear", R"({ "a" : 1 })", "{\n    \"a\" : 1\n}"},
      {"spaces inside strings stay", R"(["a b"])", "[\n    \"a b\"\n]"},
      {"colon and comma inside a string cause no layout", R"(["a:b,c"])", "[\n    \"a:b,c\"\n]"},
      {"brackets inside a string cause no layout", R"("{[]}")", R"("{[]}")"},
      {"escaped quote does not end the string", R"(["a\",b"])", "[\n    \"a\\\",b\"\n]"},
      {"string ending in an escaped backslash stays open", R"(["a\\",1])", "[\n    \"a\\\\\",1]"},
      {"double quote inside a single-quoted string", R"(['a"b',1])",
       "[\n    'a\"b',    \n    1\n]"},
      {"single quote inside a double-quoted string", R"(["a'b",1])",
       "[\n    \"a'b\",    \n    1\n]"},
      {"single-quoted strings keep spaces and colons", "{'a b':'c'}", "{\n    'a b' : 'c'\n}"},
      {"existing line breaks and tabs are kept", "[1,\n\t2]", "[\n    1,    \n    \n\t2\n]"},
      {"equals sign is plain text", "a=b", "a=b"},
      {"nested object after a comma at depth 0", "{},{}", "{\n    \n},\n{\n    \n}"},
      {"bracket after a colon at depth 0", "a:[1]", "a : \n[\n    1\n]"},
      {"open brackets stay open", "[[", "[\n    \n    [\n        "},
      {"quote after a backslash outside strings opens nothing", R"(\"a:b)", R"(\"a : b)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonFormatter::PrettyPrint(c.input), c.expected);
  }
}

TEST(JsonFormatterTest, StateIsResetBetweenCalls) {
  EXPECT_EQ(JsonFormatter::PrettyPrint(R"(["open)"), "[\n    \"open");
  EXPECT_EQ(JsonFormatter::PrettyPrint("[1]"), "[\n    1\n]");
}

TEST(JsonFormatterTest, RejectsBadInput) {
  EXPECT_THROW(JsonFormatter::PrettyPrint("]"), Platform::FormatException);
  EXPECT_THROW(JsonFormatter::PrettyPrint("{}}"), Platform::FormatException);
  EXPECT_THROW(JsonFormatter::PrettyPrint(static_cast<const char*>(nullptr)),
               Platform::ArgumentNullException);
  EXPECT_EQ(JsonFormatter::PrettyPrint(R"("]")"), R"("]")");
}

}  // namespace
}  // namespace Client
