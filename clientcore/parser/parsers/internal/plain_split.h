// Splitting at every occurrence of a character, without scopers, into a
// fixed number of slots: the short component lists of colours and integer
// vectors need no heap list.
//
//   std::string_view parts[3];
//   PlainSplit("1,,2", ',', parts)     == 3   // "1", "", "2"
//   PlainSplit("1,2,3,4", ',', parts)  == 4   // more pieces than slots
//
// Thread-safety: a pure function.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace UnitTest::Parsers::internal {

// Stores the pieces (untrimmed, empty ones kept) into `slots` and answers
// their number; when there are more pieces than slots it answers
// slots.size() + 1 and the slots hold the first pieces.
inline std::size_t PlainSplit(std::string_view text, char splitChar,
                              std::span<std::string_view> slots) {
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    if (count == slots.size()) return count + 1;
    const std::size_t at = text.find(splitChar, start);
    if (at == std::string_view::npos) {
      slots[count++] = text.substr(start);
      return count;
    }
    slots[count++] = text.substr(start, at - start);
    start = at + 1;
  }
}

}  // namespace UnitTest::Parsers::internal
