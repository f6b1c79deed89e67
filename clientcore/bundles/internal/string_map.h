// StringMap: a hash map keyed by text that is also searched by string_view,
// without building a std::string for each lookup; StringViewMap: the same
// over keys that view text owned elsewhere.
// Thread-safety: as std::unordered_map.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Client::internal {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

template <typename Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

// Keys view text owned elsewhere, which must outlive the map and not change.
template <typename Value>
using StringViewMap = std::unordered_map<std::string_view, Value, StringHash, std::equal_to<>>;

}  // namespace Client::internal
