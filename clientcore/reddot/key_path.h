// Key paths of the trie map: one 16-bit signed value per trie level below the
// root. When the trie is walked, each value is taken as a 16-bit character code
// (two's complement, so -1 walks the code 0xFFFF).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Client::Utility::Trie {

using KeyPath = std::vector<std::int16_t>;
using KeyPathView = std::span<const std::int16_t>;

}  // namespace Client::Utility::Trie
