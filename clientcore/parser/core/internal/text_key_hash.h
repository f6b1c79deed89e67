// Hashes for the parser caches: text keys looked up by std::string_view
// without building a std::string, and (text, type) pairs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "clientcore/platform/types/type_ref.h"

namespace UnitTest::internal {

struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>()(text);
  }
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
    const std::size_t h = std::hash<std::string_view>()(text);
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
