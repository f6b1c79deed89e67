// ScoperPairs: the (left, right) scoper characters of one TextProcessing call,
// copied out of whatever lists the caller passed, so the compiled scanning and
// reduction code is written once for every list type.
//
// Up to kInlinePairs pairs live inline (no allocation, which covers the default
// pairs and every single-pair call). Lists of different lengths are recorded,
// not rejected: the operations raise the error where their contract says
// (ReduceScope at once, the split operations when their scan starts).
//
// Thread-safety: an immutable value after construction.
#pragma once

#include <array>
#include <cstddef>
#include <ranges>
#include <span>
#include <vector>

#include "clientcore/parser/containers/read_only_list.h"

namespace UnitTest::internal {

// A scoper character right after a backslash is escaped: it opens or closes
// nothing, for the scan and the reduction alike.
inline constexpr char kScoperEscape = '\\';

struct ScoperPair {
  char left;
  char right;
  // A pair of two equal characters (the double quote) opens and closes by turns.
  bool IsToggle() const noexcept { return left == right; }
};

class ScoperPairs {
 public:
  static constexpr std::size_t kInlinePairs = 8;

  template <typename LeftList, typename RightList>
  requires Containers::ReadOnlyList<LeftList, char> && Containers::ReadOnlyList<RightList, char>
  static ScoperPairs From(const LeftList& leftScopers, const RightList& rightScopers) {
    ScoperPairs pairs;
    const std::size_t count = std::ranges::size(leftScopers);
    if (count != std::ranges::size(rightScopers)) {
      pairs.balanced_ = false;
      return pairs;
    }
    ScoperPair* out = pairs.Allocate(count);
    for (std::size_t k = 0; k < count; ++k) out[k] = {leftScopers[k], rightScopers[k]};
    return pairs;
  }

  // Raises Platform::ArgumentException when the two lists differed in length.
  void RequireBalanced() const;

  // REQUIRES: the lists were balanced.
  std::span<const ScoperPair> Pairs() const noexcept {
    return count_ <= kInlinePairs ? std::span<const ScoperPair>(inline_.data(), count_)
                                  : std::span<const ScoperPair>(overflow_);
  }

 private:
  ScoperPair* Allocate(std::size_t count);

  bool balanced_ = true;
  std::size_t count_ = 0;
  std::array<ScoperPair, kInlinePairs> inline_{};
  std::vector<ScoperPair> overflow_;  // used only beyond kInlinePairs
};

}  // namespace UnitTest::internal
