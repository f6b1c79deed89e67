// The pieces of a comma list, visited one at a time without building a list.
//
// ForEachScopedPiece(text, ',', visit) calls visit(piece) for exactly the
// pieces TextProcessing::SplitScoped(text, ',') answers, in order: none for a
// blank text, the text itself (untrimmed) when it has no split position, and
// otherwise every trimmed piece between split positions, empty ones included.
// Separators inside brackets, braces, angle brackets, parentheses or double
// quotes do not split. The composite parsers read long lists this way so that
// parsing a list costs no memory beyond the values it makes.
//
//   ForEachScopedPiece("1, (2, 3), 4", ',', f)  // f("1"), f("(2, 3)"), f("4")
//
// Thread-safety: pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/text_processing.h"
#include "clientcore/platform/text.h"

namespace UnitTest::Parsers::internal {

// Whether `text` holds a character of the default scoper pairs. Without one,
// every separator splits (escapes only ever matter before a scoper), so a
// plain search finds the same positions as the scoped scan.
inline bool HasDefaultScoper(std::string_view text) noexcept {
  static constexpr auto kIsScoper = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("<>[](){}\"")) table[c] = true;
    return table;
  }();
  for (char c : text)
    if (kIsScoper[static_cast<unsigned char>(c)]) return true;
  return false;
}

// Calls visit(position) for every scoped split position of `text`, in order.
template <class Visit>
void ForEachSplitPosition(std::string_view text, char splitChar, Visit&& visit) {
  if (!HasDefaultScoper(text)) {
    for (std::size_t at = 0; at < text.size(); ++at)
      if (text[at] == splitChar) visit(at);
    return;
  }
  for (std::int32_t position :
       TextProcessing::GetScopedSplitPoints(text, splitChar, TextProcessing::DefaultLeftScopers,
                                            TextProcessing::DefaultRightScopers))
    visit(static_cast<std::size_t>(position));
}

template <class Visit>
std::size_t ForEachScopedPiece(std::string_view text, char splitChar, Visit&& visit) {
  if (Platform::Text::IsBlank(text)) return 0;
  std::size_t start = 0;
  std::size_t count = 0;
  ForEachSplitPosition(text, splitChar, [&](std::size_t end) {
    visit(Platform::Text::Trim(text.substr(start, end - start)));
    start = end + 1;
    ++count;
  });
  if (count == 0) {
    visit(text);
    return 1;
  }
  visit(Platform::Text::Trim(text.substr(start)));
  return count + 1;
}

// How many pieces ForEachScopedPiece visits (without trimming any).
inline std::size_t CountScopedPieces(std::string_view text, char splitChar) {
  if (Platform::Text::IsBlank(text)) return 0;
  std::size_t splits = 0;
  ForEachSplitPosition(text, splitChar, [&](std::size_t) { ++splits; });
  return splits + 1;
}

}  // namespace UnitTest::Parsers::internal
