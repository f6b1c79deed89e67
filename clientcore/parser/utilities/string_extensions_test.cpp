/*
 * Table-driven checks of the three text helpers: each test lists inputs with the expected result
 * and compares them in one loop. The rows cover empty and missing texts, case rules, and start
 * indexes at and past the end. SCOPED_TRACE names the row in a failure message, since all rows of
 * a table fail at the same line.
 */
#include "clientcore/parser/utilities/string_extensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "clientcore/platform/errors.h"

namespace UnitTest::Utilities {
namespace {

TEST(StringExtensionsTest, ContainsCaseInsensitive) {
  struct Case {
    std::string_view source, value;
    bool expected;
  };
  // In the last row é is C3 A9 and É is C3 89, so it passes only if case is ignored per character;
  // folding just A-Z would leave A9 and 89 different.
  const std::vector<Case> cases = {
      {"", "", true},          {"", "a", false},
      {"xabcx", "ABC", true},  {"xAbCx", "abc", true},
      {"xabcx", "abd", false}, {"abc", "", true},
      {"ab", "abc", false},    {"\xC3\xA9t\xC3\xA9", "\xC3\x89T", true},  // "été" holds "ÉT"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.source << "\" / \"" << c.value << '"');
    EXPECT_EQ(StringExtensions::ContainsCaseInsensitive(c.source, c.value), c.expected);
  }
}

TEST(StringExtensionsTest, ContainsUnderAComparisonRule) {
  struct Case {
    std::optional<std::string_view> source;
    std::string_view value;
    StringComparison comp;
    bool expected;
  };
  // With an empty value a missing source gives false but an empty one gives true, so nullopt
  // cannot be treated as an empty text.
  const std::vector<Case> cases = {
      {std::nullopt, "a", StringComparison::Ordinal, false},
      {std::nullopt, "", StringComparison::OrdinalIgnoreCase, false},
      {"", "", StringComparison::Ordinal, true},
      {"Hello", "ell", StringComparison::Ordinal, true},
      {"Hello", "ELL", StringComparison::Ordinal, false},
      {"Hello", "ELL", StringComparison::OrdinalIgnoreCase, true},
      {"Hello", "elp", StringComparison::OrdinalIgnoreCase, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.value_or("<missing>") << " / " << c.value);
    EXPECT_EQ(StringExtensions::Contains(c.source, c.value, c.comp), c.expected);
  }
}

TEST(StringExtensionsTest, CountFromIndex) {
  struct Case {
    std::string_view source;
    char target;
    std::int32_t index;
    std::int32_t expected;
  };
  // The commas of "a,b,c" sit at 1 and 3: index 3 still counts the one it points at, index 4 finds
  // none. Index 5 equals the length and 99 lies beyond it; both must give 0 and not throw.
  const std::vector<Case> cases = {
      {"a,b,c", ',', 0, 2}, {"a,b,c", ',', 2, 1},  {"a,b,c", ',', 3, 1}, {"a,b,c", ',', 4, 0},
      {"a,b,c", ',', 5, 0}, {"a,b,c", ',', 99, 0}, {"", ',', 0, 0},      {"<<<", '<', 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " from " << c.index);
    EXPECT_EQ(StringExtensions::CountFromIndex(c.source, c.target, c.index), c.expected);
  }
  EXPECT_THROW(StringExtensions::CountFromIndex("a,b", ',', -1),
               Platform::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace UnitTest::Utilities
