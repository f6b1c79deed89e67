#include "clientcore/parser/core/internal/scope_reducer.h"

#include <optional>
#include <string>

#include "clientcore/parser/core/internal/enclosure_index.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"

namespace UnitTest::internal {
namespace {

// Layers peeled by rescanning before the reduction builds an EnclosureIndex;
// shallow nesting, the common case, never pays for the index.
constexpr int kRescannedLayers = 16;

// Whether the depth of `pair`, counted over the inner text of `s` from 1,
// reaches 0 before the last character: then s's ends do not enclose it whole.
bool ClosesInside(std::string_view s, const ScoperPair& pair) {
  std::int32_t depth = 1;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == pair.left) {
      ++depth;
    } else if (s[i] == pair.right && --depth == 0) {
      return true;
    }
  }
  return false;
}

// Whether `t` holds `c` at position 0 or after anything but a backslash.
bool HasUnescaped(std::string_view t, char c) {
  for (std::size_t i = t.find(c); i != std::string_view::npos; i = t.find(c, i + 1)) {
    if (i == 0 || t[i - 1] != kScoperEscape) return true;
  }
  return false;
}

[[noreturn]] void ThrowLoneToggle(char toggle) {
  throw Platform::ArgumentOutOfRangeException(std::string("A lone '") + toggle +
                                              "' has no inner text to reduce to");
}

class Reducer {
 public:
  Reducer(std::string_view input, const ScoperPairs& pairs)
      : pairs_(pairs.Pairs()), index_(input, pairs_.size()), origin_(input.data()) {}

  std::string_view Run(std::string_view input, std::int32_t maxReduction) {
    for (int layer = 0;; ++layer) {
      const std::string_view s = Platform::Text::Trim(input);
      if (s.empty()) return {};
      if (maxReduction == 0) return s;
      const Step step = Reduce(s, layer);
      if (step.outcome == Outcome::kNoPairApplies) return input;
      if (step.outcome == Outcome::kNotEnclosed) return s;
      input = step.inner;
      if (maxReduction > 0) --maxReduction;  // negative: no limit, and no underflow
    }
  }

 private:
  enum class Outcome { kEnclosed, kNotEnclosed, kNoPairApplies };
  struct Step {
    Outcome outcome;
    std::string_view inner;
  };

  // One layer: the first pair that applies to the trimmed, non-empty text `s`.
  Step Reduce(std::string_view s, int layer) {
    for (std::size_t k = 0; k < pairs_.size(); ++k) {
      const ScoperPair& pair = pairs_[k];
      if (pair.IsToggle()) {
        if (std::optional<std::string_view> inner = StripToggle(s, pair.left)) {
          return {Outcome::kEnclosed, *inner};
        }
        continue;
      }
      if (s.front() != pair.left || s.back() != pair.right) continue;
      if (ClosedInside(s, k, layer)) return {Outcome::kNotEnclosed, {}};
      return {Outcome::kEnclosed, s.substr(1, s.size() - 2)};
    }
    return {Outcome::kNoPairApplies, {}};
  }

  bool ClosedInside(std::string_view s, std::size_t k, int layer) {
    if (layer < kRescannedLayers) return ClosesInside(s, pairs_[k]);
    const auto open = static_cast<std::size_t>(s.data() - origin_);
    return index_.ClosedBefore(k, pairs_[k], open, open + s.size() - 1);
  }

  // Strips every directly nested layer of `toggle`; the stripped text when the
  // pair applies, nothing when it does not.
  static std::optional<std::string_view> StripToggle(std::string_view s, char toggle) {
    std::string_view t = s;
    bool removed = false;
    while (!t.empty() && t.front() == toggle && t.back() == toggle) {
      if (t.size() < 2) ThrowLoneToggle(toggle);
      t = Platform::Text::Trim(t.substr(1, t.size() - 2));
      removed = true;
    }
    if (!removed || HasUnescaped(t, toggle)) return std::nullopt;
    return t;
  }

  std::span<const ScoperPair> pairs_;
  EnclosureIndex index_;
  const char* origin_;
};

}  // namespace

std::string_view ReduceScope(std::string_view input, const ScoperPairs& pairs,
                             std::int32_t maxReduction) {
  pairs.RequireBalanced();
  return Reducer(input, pairs).Run(input, maxReduction);
}

}  // namespace UnitTest::internal
