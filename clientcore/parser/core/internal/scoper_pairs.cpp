#include "clientcore/parser/core/internal/scoper_pairs.h"

#include "clientcore/platform/errors.h"

namespace UnitTest::internal {

void ScoperPairs::RequireBalanced() const {
  if (!balanced_) {
    throw Platform::ArgumentException(
        "There must be an equal number of corresponding left and right scopers");
  }
}

ScoperPair* ScoperPairs::Allocate(std::size_t count) {
  count_ = count;
  if (count <= kInlinePairs) return inline_.data();
  overflow_.resize(count);
  return overflow_.data();
}

}  // namespace UnitTest::internal
