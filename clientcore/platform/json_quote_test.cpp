/*
 * Runs AppendQuoted over a table of texts and compares the exact output, including bytes that must
 * pass through unchanged.
 */
#include "clientcore/platform/json_quote.h"

#include <gtest/gtest.h>

namespace Platform::Json {
namespace {

TEST(JsonQuoteTest, EscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string quoted;
  };
  // The control-byte row gives its length, since its text starts with a NUL.
  const Case cases[] = {
      {"empty", "", "\"\""},
      {"plain", "hello", "\"hello\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other control", std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"DEL and UTF-8 pass", "\x7f\xC3\xA9", "\"\x7f\xC3\xA9\""},
      {"invalid UTF-8 passes", "\xFF", "\"\xFF\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Existing content shows that the function appends and does not overwrite.
    std::string out = "prefix:";
    AppendQuoted(out, c.text);
    EXPECT_EQ(out, "prefix:" + c.quoted);
  }
}

}  // namespace
}  // namespace Platform::Json
