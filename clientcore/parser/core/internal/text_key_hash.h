// Hashes for the parser caches: text keys looked up by std::string_view
// without building a std::string, and (text, type) pairs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "clientcore/platform/types/type_ref.h"

namespace UnitTest::internal {

// The hash of a text key. Console values are mostly short (numbers, names,
// vector components): up to 16 bytes are read as at most two overlapping
// words and mixed, which costs a fraction of the general byte hash that
// longer texts get.
inline std::size_t HashText(std::string_view text) noexcept {
  const std::size_t size = text.size();
  if (size > 16) return std::hash<std::string_view>()(text);
  const char* data = text.data();
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (size >= 8) {
    std::memcpy(&first, data, 8);
    std::memcpy(&last, data + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, data, 4);
    std::memcpy(&tail, data + size - 4, 4);
    first = head;
    last = tail;
  } else if (size > 0) {
    first = std::uint64_t{static_cast<unsigned char>(data[0])} << 16 |
            std::uint64_t{static_cast<unsigned char>(data[size / 2])} << 8 |
            static_cast<unsigned char>(data[size - 1]);
  }
  // Both words and the length enter the state; the splitmix64 finaliser
  // spreads every input bit over the result.
  std::uint64_t h =
      first * 0x9e3779b97f4a7c15ull ^ std::rotl(last * 0xc2b2ae3d27d4eb4full, 31) ^ size;
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return HashText(text); }
};

// A cache key of a text and the type it was parsed as.
struct TextTypeKey {
  std::string text;
  Platform::Types::TypeRef type;
};
// The same key without owning its text, for lookups.
struct TextTypeView {
  std::string_view text;
  Platform::Types::TypeRef type;
};

struct TextTypeKeyHash {
  using is_transparent = void;
  static std::size_t Mix(std::string_view text, Platform::Types::TypeRef type) noexcept {
    const std::size_t h = HashText(text);
    return h ^ (std::hash<Platform::Types::TypeRef>()(type) + 0x9e3779b97f4a7c15ull + (h << 6) +
                (h >> 2));
  }
  std::size_t operator()(const TextTypeKey& key) const noexcept { return Mix(key.text, key.type); }
  std::size_t operator()(const TextTypeView& key) const noexcept { return Mix(key.text, key.type); }
};

struct TextTypeKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const noexcept {
    return a.type == b.type && std::string_view(a.text) == std::string_view(b.text);
  }
};

}  // namespace UnitTest::internal
