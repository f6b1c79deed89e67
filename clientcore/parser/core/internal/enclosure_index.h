// EnclosureIndex: for one text, where each left scoper of a (non-toggle) pair
// is first closed, so that peeling many nested layers off a text costs linear
// time instead of a rescan of the whole inner text per layer.
//
// The closer of the left scoper at position `open` is the first later position
// where the pair's own characters, counted from `open` (left +1, right -1,
// starting at 1, nothing else counted), bring the depth to 0. The table of a
// pair is built on first use by one stack pass over the text; an index that is
// never asked allocates nothing.
//
// Thread-safety: one index per call; not shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/internal/scoper_pairs.h"

namespace UnitTest::internal {

class EnclosureIndex {
 public:
  // `text` must outlive the index; positions are offsets into it.
  EnclosureIndex(std::string_view text, std::size_t pairCount)
      : text_(text), pairCount_(pairCount) {}

  // Whether the left scoper of pair `pairIndex` at `open` is closed at a
  // position before `last`. REQUIRES: text[open] == pair.left, open < last.
  bool ClosedBefore(std::size_t pairIndex, const ScoperPair& pair, std::size_t open,
                    std::size_t last);

 private:
  static constexpr std::int32_t kNeverClosed = -1;

  std::string_view text_;
  std::size_t pairCount_;
  std::vector<std::vector<std::int32_t>> closers_;  // per pair; all empty until first use
};

}  // namespace UnitTest::internal
