#include "clientcore/parser/core/internal/scope_scanner.h"

#include <bit>
#include <limits>
#include <string>

#include "clientcore/platform/errors.h"

namespace UnitTest::internal {
namespace {

constexpr char kEscape = '\\';
constexpr std::size_t kMaxSlot = std::numeric_limits<std::uint16_t>::max();

}  // namespace

ScopeScanner::ScopeScanner(std::string_view input, char splitChar, const ScoperPairs& pairs)
    : input_(input), pairs_(pairs) {
  pairs_.RequireBalanced();
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Platform::ArgumentOutOfRangeException("A text of " + std::to_string(input.size()) +
                                                " bytes is too long to split");
  }
  const auto list = pairs_.Pairs();
  if (list.size() + 1 > kInlineSlots) overflowDepths_.assign(list.size() + 1, 0);
  for (std::size_t k = 0; k < list.size(); ++k) {
    Assign(list[k].left, k);
    if (!list[k].IsToggle()) Assign(list[k].right, k);
  }
  actions_[static_cast<unsigned char>(splitChar)].flags |= kSplit;
}

void ScopeScanner::Assign(char c, std::size_t pair) {
  Action& action = actions_[static_cast<unsigned char>(c)];
  if (action.slot != 0 || (action.flags & kSeveral) != 0 || pair + 1 > kMaxSlot) {
    action = {0, 0, kSeveral};
    return;
  }
  const ScoperPair& scoper = pairs_.Pairs()[pair];
  action.slot = static_cast<std::uint16_t>(pair + 1);
  if (scoper.IsToggle()) {
    action.flags = kFlip;
  } else {
    action.delta = c == scoper.left ? 1 : -1;
  }
}

std::int32_t ScopeScanner::Next() noexcept {
  const char* data = input_.data();
  const std::size_t size = input_.size();
  std::int32_t* depths = Depths();
  for (std::size_t i = position_; i < size; ++i) {
    const Action action = actions_[static_cast<unsigned char>(data[i])];
    if (std::bit_cast<std::uint32_t>(action) == 0) continue;  // neither scoper nor separator
    const bool escaped = i > 0 && data[i - 1] == kEscape;
    if ((action.flags & kSeveral) != 0) {
      if (!escaped) UpdateEveryPair(data[i], depths);
    } else if (action.slot != 0) {
      const std::int32_t keep = escaped ? 0 : -1;  // an escaped scoper changes nothing
      Update(depths[action.slot], action.delta & keep, (action.flags & kFlip) & keep);
    }
    if ((action.flags & kSplit) != 0 && openPairs_ == 0) {
      position_ = i + 1;
      return static_cast<std::int32_t>(i);
    }
  }
  position_ = size;
  return kEnd;
}

// The general rule, pair by pair, for a byte that belongs to several pairs.
void ScopeScanner::UpdateEveryPair(char c, std::int32_t* depths) noexcept {
  const auto list = pairs_.Pairs();
  for (std::size_t k = 0; k < list.size(); ++k) {
    const ScoperPair& scoper = list[k];
    if (scoper.IsToggle()) {
      if (c == scoper.left) Update(depths[k + 1], 0, 1);
    } else if (c == scoper.left) {
      Update(depths[k + 1], 1, 0);
    } else if (c == scoper.right) {
      Update(depths[k + 1], -1, 0);
    }
  }
}

}  // namespace UnitTest::internal
