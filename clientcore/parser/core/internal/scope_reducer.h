// ReduceScope's compiled core: removes scoper pairs that enclose a whole text.
//
// One pass of the loop trims the text and tries the pairs in order. A pair of
// distinct characters applies when the text begins with its left and ends with
// its right character and, counting only that pair's characters over the inner
// text from a depth of 1, the depth never reaches 0; the inner text (untrimmed)
// is then reduced again. The toggle pair strips every directly nested layer at
// once and applies only when what is left holds no unescaped toggle character.
// When no pair applies the text comes back exactly as received.
//
// The reduction is a loop, not a recursion, so 100,000 nested layers need no
// stack; after the first layers it switches from rescanning the inner text to
// an EnclosureIndex so that deep nesting stays linear.
//
// Thread-safety: stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/internal/scoper_pairs.h"

namespace UnitTest::internal {

// The result views into `input`. Raises Platform::ArgumentException for
// unbalanced pairs and Platform::ArgumentOutOfRangeException when the toggle
// pair meets a text that is its character alone.
std::string_view ReduceScope(std::string_view input, const ScoperPairs& pairs,
                             std::int32_t maxReduction);

}  // namespace UnitTest::internal
