#include "clientcore/parser/core/internal/enclosure_index.h"

namespace UnitTest::internal {

bool EnclosureIndex::ClosedBefore(std::size_t pairIndex, const ScoperPair& pair, std::size_t open,
                                  std::size_t last) {
  if (closers_.empty()) closers_.resize(pairCount_);
  std::vector<std::int32_t>& closers = closers_[pairIndex];
  if (closers.empty()) {
    closers.assign(text_.size(), kNeverClosed);
    std::vector<std::int32_t> openers;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == pair.left) {
        openers.push_back(static_cast<std::int32_t>(i));
      } else if (text_[i] == pair.right && !openers.empty()) {
        closers[static_cast<std::size_t>(openers.back())] = static_cast<std::int32_t>(i);
        openers.pop_back();
      }
    }
  }
  const std::int32_t closer = closers[open];
  return closer != kNeverClosed && static_cast<std::size_t>(closer) < last;
}

}  // namespace UnitTest::internal
