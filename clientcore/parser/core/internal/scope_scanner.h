// ScopeScanner: finds, one at a time, the positions where a text splits at a
// separator standing outside every scoper pair.
//
// The scan keeps one depth per pair. At each position i, unless the byte before
// i is a backslash, every pair the character belongs to is updated (a toggle
// pair flips between 0 and 1; otherwise the left character adds 1 and the right
// one subtracts 1); then, when the character is the separator and every depth
// is 0, i is a split position. So the separator itself is never escaped, a
// doubled backslash still escapes, and a closer with no opener (depth below 0)
// suppresses splits until the depth is back at 0.
//
// The scan is incremental: Next() reads only as far as the next split position.
// A per-byte action table makes a byte that is neither separator nor scoper
// cost one lookup, and a scoper of one pair a branch-free depth update. Each
// thread keeps the tables of the last few scoper sets it scanned with, so a
// scanner copies its table rather than building it.
//
// Thread-safety: a scanner is used by one thread; distinct scanners are independent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/internal/scoper_pairs.h"

namespace UnitTest::internal {

class ScopeScanner {
 public:
  static constexpr std::int32_t kEnd = -1;

  // Raises Platform::ArgumentException when the scoper lists differ in length,
  // and Platform::ArgumentOutOfRangeException for a text whose positions do not
  // fit 32 bits. The text must outlive the scanner.
  ScopeScanner(std::string_view input, char splitChar, const ScoperPairs& pairs);

  // The next split position, or kEnd once the text is exhausted.
  std::int32_t Next() noexcept;

 private:
  // What a byte does, in one byte so that a scanner sets up its table with a
  // 256-byte fill. The low bits hold the slot: 0 is no pair, pair k owns slot
  // k + 1. A byte of several pairs (or of a pair beyond the slot range) takes
  // the general path.
  using Action = std::uint8_t;
  static constexpr Action kSlotMask = 0x07;
  static constexpr Action kOpen = 1u << 3;   // left character of its pair: depth + 1
  static constexpr Action kClose = 1u << 4;  // right character of its pair: depth - 1
  static constexpr Action kFlip = 1u << 5;   // toggle pair: depth 0 <-> 1
  static constexpr Action kSeveral = 1u << 6;
  static constexpr Action kSplit = 1u << 7;
  static constexpr std::size_t kInlineSlots = ScoperPairs::kInlinePairs + 1;

  using ActionTable = std::array<Action, 256>;  // indexed by byte value

  static const ActionTable& CachedActions(std::span<const ScoperPair> list);
  static void BuildActions(std::span<const ScoperPair> list, ActionTable& actions);
  static void Assign(ActionTable& actions, std::span<const ScoperPair> list, char c,
                     std::size_t pair);
  void UpdateEveryPair(char c, std::int32_t* depths) noexcept;
  void Update(std::int32_t& depth, std::int32_t delta, std::int32_t flip) noexcept {
    const std::int32_t before = depth;
    depth = (before + delta) ^ flip;
    openPairs_ += static_cast<std::int64_t>(depth != 0) - static_cast<std::int64_t>(before != 0);
  }
  std::int32_t* Depths() noexcept {
    return overflowDepths_.empty() ? inlineDepths_.data() : overflowDepths_.data();
  }

  std::string_view input_;
  std::size_t position_ = 0;
  std::int64_t openPairs_ = 0;  // pairs whose depth is not 0
  ScoperPairs pairs_;
  std::array<std::int32_t, kInlineSlots> inlineDepths_{};
  std::vector<std::int32_t> overflowDepths_;  // all slots, beyond kInlineSlots
  ActionTable actions_;                       // filled by the constructor
};

}  // namespace UnitTest::internal
