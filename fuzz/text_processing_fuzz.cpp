// Fuzzes TextProcessing with the default scopers against plain references of
// the rules its scanner, reducer and helpers document: split positions (one
// depth per pair, a scoper after a backslash counts for nothing, a split where
// every depth is 0), ReduceScope by rescanning every layer (the library
// switches to an index for deep nesting), UnescapeText as left-to-right
// replacement and ReverseItems as split-and-join.
//
// Input: one byte split character, one byte limit for the split count, one
// byte of options (auto-reduce, reduction limit), then the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/text_processing.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using UnitTest::TextProcessing;

// Entry k of one table pairs with entry k of the other, and the references below index both with
// the same k, so the two must keep equal length and order.
constexpr auto& kLeft = TextProcessing::DefaultLeftScopers;
constexpr auto& kRight = TextProcessing::DefaultRightScopers;

// Depths change before the split test, so a split character that is itself a scoper counts its own
// effect first: an opener is inside its pair, while the closer that brings the depth back to 0 is
// a split point. A stray closer leaves the depth at -1, which blocks splits until an opener makes
// up for it.
std::vector<std::int32_t> ReferenceSplitPoints(std::string_view text, char splitChar) {
  std::array<std::int32_t, kLeft.size()> depths{};
  std::vector<std::int32_t> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Looks back one character without counting backslashes, so a scoper after two of them is
    // still skipped. The split test below has no such exception: a backslash does not protect the
    // split character.
    if (i == 0 || text[i - 1] != '\\') {
      for (std::size_t k = 0; k < kLeft.size(); ++k) {
        if (kLeft[k] == kRight[k]) {
          if (c == kLeft[k]) depths[k] ^= 1;
        } else if (c == kLeft[k]) {
          ++depths[k];
        } else if (c == kRight[k]) {
          --depths[k];
        }
      }
    }
    bool outside = true;
    for (std::int32_t depth : depths) outside = outside && depth == 0;
    if (c == splitChar && outside) points.push_back(static_cast<std::int32_t>(i));
  }
  return points;
}

// A type of its own keeps an error of the reference distinct from the exception the library
// throws.
struct LoneToggle {};

// Expects s to start with left, hence depth 1 and a start at index 1; the last character is left
// out. With round brackets, "(a)(b)" reaches 0 at index 2 and gives true, while "((a))" falls no
// lower than 1 and gives false. Backslashes have no effect here.
bool ClosesInside(std::string_view s, char left, char right) {
  std::int32_t depth = 1;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == left) {
      ++depth;
    } else if (s[i] == right && --depth == 0) {
      return true;
    }
  }
  return false;
}

bool HasUnescaped(std::string_view t, char c) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == c && (i == 0 || t[i - 1] != '\\')) return true;
  }
  return false;
}

// Throws LoneToggle where the library raises ArgumentOutOfRangeException.
std::string_view ReferenceReduceScope(std::string_view input, std::int32_t maxReduction) {
  for (;;) {
    const std::string_view s = Platform::Text::Trim(input);
    if (s.empty()) return {};
    // A limit of 0 still trims. A negative limit is not counted down, so it removes layers until
    // none fits.
    if (maxReduction == 0) return s;
    std::optional<std::string_view> inner;
    for (std::size_t k = 0; k < kLeft.size() && !inner; ++k) {
      const char left = kLeft[k];
      const char right = kRight[k];
      if (left == right) {
        std::string_view t = s;
        bool removed = false;
        // All nested layers of a toggle go in this inner loop and cost one step of maxReduction.
        // An odd count ends on a single character that would have to be both opener and closer:
        // three quotes shrink to one, which throws.
        while (!t.empty() && t.front() == left && t.back() == left) {
          if (t.size() < 2) throw LoneToggle{};
          t = Platform::Text::Trim(t.substr(1, t.size() - 2));
          removed = true;
        }
        // An unescaped toggle left inside means the outer two did not belong together, as in "a" +
        // "b" with its quotes. The stripping is then dropped and the next pair is tried.
        if (removed && !HasUnescaped(t, left)) inner = t;
        continue;
      }
      if (s.front() != left || s.back() != right) continue;
      if (ClosesInside(s, left, right)) return s;
      inner = s.substr(1, s.size() - 2);
    }
    // Returns input, not the trimmed s. If round brackets are a pair, "( a )" without a limit
    // gives " a " with its spaces, but with a limit of 1 the next round stops at 0 and gives "a".
    if (!inner) return input;
    input = *inner;
    if (maxReduction > 0) --maxReduction;
  }
}

// Equal text is not enough: the view must start at the same place in the input. Empty views are
// exempt, since they may carry no position.
bool SameView(std::string_view a, std::string_view b) {
  return a == b && (a.empty() || a.data() == b.data());
}

// The character after a dropped backslash is copied without being looked at again, so with a
// backslash as escaped, four of them become two. A backslash at the end stays.
std::string ReferenceUnescape(std::string_view input, char escaped) {
  std::string out;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\\' && i + 1 < input.size() && input[i + 1] == escaped) ++i;
    out += input[i];
  }
  return out;
}

std::string ReferenceReverseItems(std::string_view input, char splitChar) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  // The extra round at input.size() closes the last item, so empty input is one empty item and
  // "a,b,,c" turns into "c,,b,a".
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == splitChar) {
      items.push_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string out;
  for (std::size_t i = items.size(); i-- > 0;) {
    out += items[i];
    if (i > 0) out += splitChar;
  }
  return out;
}

void CheckReduceScope(std::string_view text, std::int32_t maxReduction) {
  std::optional<std::string_view> expected;
  try {
    expected = ReferenceReduceScope(text, maxReduction);
  } catch (const LoneToggle&) {
  }
  std::optional<std::string_view> actual;
  try {
    actual = TextProcessing::ReduceScope(text, maxReduction);
  } catch (const Platform::ArgumentOutOfRangeException&) {
  }
  FUZZ_CHECK_MSG(actual.has_value() == expected.has_value(), "lone toggle error differs");
  if (actual)
    FUZZ_CHECK_MSG(SameView(*actual, *expected),
                   std::string(*actual) + " vs " + std::string(*expected));
}

void CheckSplit(std::string_view input, char splitChar, std::int32_t maxCount, bool autoReduce) {
  std::string_view text = input;
  if (autoReduce) {
    try {
      text = ReferenceReduceScope(input, -1);
    } catch (const LoneToggle&) {
      // The reference threw, so the library must throw too; a normal return falls through to Fail.
      try {
        TextProcessing::SplitScoped(input, splitChar, maxCount, true);
      } catch (const Platform::ArgumentOutOfRangeException&) {
        return;
      }
      Fuzz::Fail(__FILE__, __LINE__, "SplitScoped raises the lone toggle error",
                 std::string(input));
    }
  }
  std::vector<std::string_view> expected;
  if (!Platform::Text::IsBlank(text)) {
    std::vector<std::int32_t> points = ReferenceSplitPoints(text, splitChar);
    // At most maxCount parts means maxCount - 1 cuts, with the rest left whole: "a,b,c" with 2
    // keeps the cut at 1 and gives "a" and "b,c". Zero and negative counts set no limit.
    if (maxCount > 0 && points.size() > static_cast<std::size_t>(maxCount - 1))
      points.resize(maxCount - 1);
    std::size_t start = 0;
    for (std::int32_t point : points) {
      expected.push_back(
          Platform::Text::Trim(text.substr(start, static_cast<std::size_t>(point) - start)));
      start = static_cast<std::size_t>(point) + 1;
    }
    // Text without a cut is expected back untrimmed, unlike parts made by cutting.
    expected.push_back(points.empty() ? text : Platform::Text::Trim(text.substr(start)));
  }
  const std::vector<std::string_view> actual =
      TextProcessing::SplitScoped(input, splitChar, maxCount, autoReduce);
  FUZZ_CHECK_MSG(
      actual.size() == expected.size(),
      std::to_string(actual.size()) + " parts, expected " + std::to_string(expected.size()));
  for (std::size_t i = 0; i < actual.size(); ++i)
    FUZZ_CHECK_MSG(SameView(actual[i], expected[i]), std::to_string(i));
}

void CheckSplitPoints(std::string_view text, char splitChar) {
  const std::vector<std::int32_t> expected = ReferenceSplitPoints(text, splitChar);
  std::vector<std::int32_t> actual;
  for (std::int32_t point : TextProcessing::GetScopedSplitPoints(text, splitChar, kLeft, kRight)) {
    actual.push_back(point);
  }
  FUZZ_CHECK(actual == expected);
  FUZZ_CHECK(TextProcessing::CanSplitScoped(text, splitChar) == !expected.empty());
  const std::string_view first = TextProcessing::SplitScopedFirst(text, splitChar);
  FUZZ_CHECK(SameView(first, expected.empty() ? text
                                              : Platform::Text::Trim(text.substr(
                                                    0, static_cast<std::size_t>(expected[0])))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Reader in(Fuzz::AsText(data, size));
  const auto splitChar = static_cast<char>(in.Byte());
  const auto maxCount = static_cast<std::int32_t>(static_cast<std::int8_t>(in.Byte()));
  const std::uint8_t options = in.Byte();
  const bool autoReduce = (options & 1) != 0;
  // Bit 0 is autoReduce and the shift keeps the sign of the other seven: 0x05 gives 2, 0xFF gives
  // -1.
  const std::int32_t maxReduction = static_cast<std::int8_t>(options) >> 1;  // -64 .. 63
  const std::string_view text = in.Rest();

  CheckSplitPoints(text, splitChar);
  CheckSplit(text, splitChar, maxCount, autoReduce);
  CheckReduceScope(text, maxReduction);
  CheckReduceScope(text, -1);

  for (char escaped : {'"', splitChar}) {
    FUZZ_CHECK(TextProcessing::UnescapeText(text, escaped) == ReferenceUnescape(text, escaped));
  }
  std::string unescaped(text);
  // Each pass works on the result of the one before, so the order of the characters can matter.
  // The right scopers then continue on the same string, as the nested library calls do.
  for (char escaped : kLeft) unescaped = ReferenceUnescape(unescaped, escaped);
  FUZZ_CHECK(TextProcessing::UnescapeText(text, kLeft) == unescaped);
  for (char escaped : kRight) unescaped = ReferenceUnescape(unescaped, escaped);
  std::string library =
      TextProcessing::UnescapeText(TextProcessing::UnescapeText(text, kLeft), kRight);
  FUZZ_CHECK(library == unescaped);

  FUZZ_CHECK(TextProcessing::ReverseItems(text, splitChar) ==
             ReferenceReverseItems(text, splitChar));
  return 0;
}
