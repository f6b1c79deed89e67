// ScopedSplitPoints: the lazy sequence of positions at which a text splits at a
// separator outside every scoper pair; what TextProcessing::GetScopedSplitPoints
// answers.
//
// Nothing is scanned when the sequence is made. Each begin() starts a fresh
// scan (and raises the unequal-scoper-lists error then), and each increment
// scans only up to the next position:
//   for (std::int32_t i : TextProcessing::GetScopedSplitPoints("a,(b,c),d", ',', l, r))
//     ...  // i == 1, then i == 7
//
// Scoper lists passed as lvalues are referenced and must outlive the sequence;
// temporaries (AsArraySingle('('), ...) are kept inside it. The text is viewed
// and must outlive the sequence as well.
//
// Thread-safety: a sequence may be enumerated from several threads at once;
// each iterator belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "clientcore/parser/containers/read_only_list.h"
#include "clientcore/parser/core/internal/scope_scanner.h"
#include "clientcore/parser/core/internal/scoper_pairs.h"

namespace UnitTest {

// LeftList and RightList are deduced like forwarding references: T& for an
// lvalue list (stored as a reference), T for a temporary (stored by value).
template <typename LeftList, typename RightList>
class ScopedSplitPoints {
  template <typename List>
  using Stored = std::conditional_t<std::is_lvalue_reference_v<List>,
                                    std::reference_wrapper<const std::remove_reference_t<List>>,
                                    std::remove_cvref_t<List>>;

 public:
  class Iterator {
   public:
    using value_type = std::int32_t;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    Iterator() = default;
    std::int32_t operator*() const noexcept { return current_; }
    Iterator& operator++() noexcept {
      current_ = scanner_->Next();
      return *this;
    }
    void operator++(int) noexcept { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) noexcept {
      return it.current_ == internal::ScopeScanner::kEnd;
    }

   private:
    friend class ScopedSplitPoints;
    // The scanner is made in place: it is not copied on its way in.
    Iterator(std::string_view input, char splitChar, const internal::ScoperPairs& pairs)
        : scanner_(std::in_place, input, splitChar, pairs), current_(scanner_->Next()) {}

    std::optional<internal::ScopeScanner> scanner_;
    std::int32_t current_ = internal::ScopeScanner::kEnd;
  };

  template <typename L, typename R>
  ScopedSplitPoints(std::string_view input, char splitChar, L&& leftScopers, R&& rightScopers)
      : input_(input),
        splitChar_(splitChar),
        leftScopers_(std::forward<L>(leftScopers)),
        rightScopers_(std::forward<R>(rightScopers)) {}

  Iterator begin() const {
    const auto& left = static_cast<const std::remove_cvref_t<LeftList>&>(leftScopers_);
    const auto& right = static_cast<const std::remove_cvref_t<RightList>&>(rightScopers_);
    return Iterator(input_, splitChar_, internal::ScoperPairs::From(left, right));
  }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  std::string_view input_;
  char splitChar_;
  Stored<LeftList> leftScopers_;
  Stored<RightList> rightScopers_;
};

}  // namespace UnitTest
