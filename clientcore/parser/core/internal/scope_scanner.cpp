#include "clientcore/parser/core/internal/scope_scanner.h"

#include <limits>
#include <string>

#include "clientcore/platform/errors.h"

namespace UnitTest::internal {

ScopeScanner::ScopeScanner(std::string_view input, char splitChar, const ScoperPairs& pairs)
    : input_(input), pairs_(pairs) {
  pairs_.RequireBalanced();
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Platform::ArgumentOutOfRangeException("A text of " + std::to_string(input.size()) +
                                                " bytes is too long to split");
  }
  const auto list = pairs_.Pairs();
  if (list.size() + 1 > kInlineSlots) {
    overflowDepths_.assign(list.size() + 1, 0);
    BuildActions(list, actions_);
  } else {
    actions_ = CachedActions(list);
  }
  actions_[static_cast<unsigned char>(splitChar)] |= kSplit;
}

// Most scans of a thread use one or two scoper sets again and again, so the
// tables of its last few sets (without the separator, which the scanner adds
// to its own copy) are kept and copied instead of being built.
const ScopeScanner::ActionTable& ScopeScanner::CachedActions(std::span<const ScoperPair> list) {
  struct Entry {
    std::size_t count = std::numeric_limits<std::size_t>::max();  // no set yet
    std::array<ScoperPair, ScoperPairs::kInlinePairs> pairs{};
    ActionTable actions{};
  };
  constexpr std::size_t kEntries = 4;
  thread_local std::array<Entry, kEntries> cache;
  thread_local std::size_t nextVictim = 0;

  const auto holds = [list](const Entry& entry) {
    if (entry.count != list.size()) return false;
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (entry.pairs[k].left != list[k].left || entry.pairs[k].right != list[k].right)
        return false;
    }
    return true;
  };
  for (const Entry& entry : cache)
    if (holds(entry)) return entry.actions;

  Entry& entry = cache[nextVictim];
  nextVictim = (nextVictim + 1) % kEntries;
  entry.count = list.size();
  for (std::size_t k = 0; k < list.size(); ++k) entry.pairs[k] = list[k];
  BuildActions(list, entry.actions);
  return entry.actions;
}

void ScopeScanner::BuildActions(std::span<const ScoperPair> list, ActionTable& actions) {
  actions.fill(0);
  for (std::size_t k = 0; k < list.size(); ++k) {
    Assign(actions, list, list[k].left, k);
    if (!list[k].IsToggle()) Assign(actions, list, list[k].right, k);
  }
}

void ScopeScanner::Assign(ActionTable& actions, std::span<const ScoperPair> list, char c,
                          std::size_t pair) {
  Action& action = actions[static_cast<unsigned char>(c)];
  if ((action & (kSlotMask | kSeveral)) != 0 || pair + 1 > kSlotMask) {
    action = kSeveral;
    return;
  }
  const ScoperPair& scoper = list[pair];
  const Action effect = scoper.IsToggle() ? kFlip : c == scoper.left ? kOpen : kClose;
  action = static_cast<Action>((pair + 1) | effect);
}

std::int32_t ScopeScanner::Next() noexcept {
  const char* data = input_.data();
  const std::size_t size = input_.size();
  std::int32_t* depths = Depths();
  for (std::size_t i = position_; i < size; ++i) {
    const Action action = actions_[static_cast<unsigned char>(data[i])];
    if (action == 0) continue;  // neither scoper nor separator
    const bool escaped = i > 0 && data[i - 1] == kScoperEscape;
    if ((action & kSeveral) != 0) {
      if (!escaped) UpdateEveryPair(data[i], depths);
    } else if (const unsigned slot = action & kSlotMask; slot != 0) {
      const std::int32_t keep = escaped ? 0 : -1;  // an escaped scoper changes nothing
      const std::int32_t delta = static_cast<std::int32_t>((action & kOpen) != 0) -
                                 static_cast<std::int32_t>((action & kClose) != 0);
      const std::int32_t flip = static_cast<std::int32_t>((action & kFlip) != 0);
      Update(depths[slot], delta & keep, flip & keep);
    }
    if ((action & kSplit) != 0 && openPairs_ == 0) {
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
