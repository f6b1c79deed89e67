// StringExtensions: text search helpers of the parser package, public for game
// code as well.
//
//   ContainsCaseInsensitive("xabcx", "ABC")                       == true
//   ContainsCaseInsensitive("", "")                               == true
//   Contains(std::nullopt, "a", StringComparison::Ordinal)        == false
//   CountFromIndex("a,b,c", ',', 2)                               == 1
//
// Texts are UTF-8; positions are byte offsets, and case is ignored with the
// ordinal rules of Platform::Text (simple one-to-one case mappings).
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace UnitTest::Utilities {

// How Contains compares. Only the ordinal rules exist: the parser has no
// culture-aware collation.
enum class StringComparison { Ordinal, OrdinalIgnoreCase };

class StringExtensions {
 public:
  StringExtensions() = delete;

  // When `source` is empty: whether `value` is empty as well; otherwise
  // whether `source` contains `value`, ignoring case ordinally.
  static bool ContainsCaseInsensitive(std::string_view source, std::string_view value);

  // False for a missing `source`; otherwise whether `value` occurs in it under
  // `comp`. An empty `value` occurs in every present text.
  static bool Contains(std::optional<std::string_view> source, std::string_view value,
                       StringComparison comp);

  // How often `target` occurs in `source` at byte positions `index` and after;
  // 0 when `index` is at or beyond the end. A negative `index` raises
  // Platform::ArgumentOutOfRangeException.
  static std::int32_t CountFromIndex(std::string_view source, char target, std::int32_t index);
};

}  // namespace UnitTest::Utilities
