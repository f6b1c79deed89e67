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

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/text_processing.h"
#include "clientcore/platform/text.h"

namespace UnitTest::Parsers::internal {

template <class Visit>
std::size_t ForEachScopedPiece(std::string_view text, char splitChar, Visit&& visit) {
  if (Platform::Text::IsBlank(text)) return 0;
  std::size_t start = 0;
  std::size_t count = 0;
  for (std::int32_t position :
       TextProcessing::GetScopedSplitPoints(text, splitChar, TextProcessing::DefaultLeftScopers,
                                            TextProcessing::DefaultRightScopers)) {
    const auto end = static_cast<std::size_t>(position);
    visit(Platform::Text::Trim(text.substr(start, end - start)));
    start = end + 1;
    ++count;
  }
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
  for ([[maybe_unused]] std::int32_t position :
       TextProcessing::GetScopedSplitPoints(text, splitChar, TextProcessing::DefaultLeftScopers,
                                            TextProcessing::DefaultRightScopers))
    ++splits;
  return splits + 1;
}

}  // namespace UnitTest::Parsers::internal
