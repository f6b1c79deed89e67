// The lazy sequences CollectionExtensions answers: SkipLastView, ReversedView
// and DistinctByView. Each computes nothing until enumerated, and every begin()
// starts a fresh enumeration. Callers use them through CollectionExtensions
// and need not name these types.
//
// Thread-safety: a view may be enumerated from several threads at once when
// its source may; each iterator belongs to one thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace UnitTest::Utilities::internal {

// The member types every iterator over the elements of V declares.
template <typename V, typename Concept>
struct ElementIteratorTypes {
  using value_type = std::ranges::range_value_t<const V>;
  using difference_type = std::ranges::range_difference_t<const V>;
  using iterator_concept = Concept;
};

// Every element of V except the last, found by looking one element ahead.
template <std::ranges::view V>
requires std::ranges::forward_range<const V>
class SkipLastView : public std::ranges::view_interface<SkipLastView<V>> {
  using BaseIterator = std::ranges::iterator_t<const V>;
  using BaseSentinel = std::ranges::sentinel_t<const V>;

 public:
  class Iterator : public ElementIteratorTypes<V, std::forward_iterator_tag> {
   public:
    Iterator() = default;
    Iterator(BaseIterator begin, BaseSentinel end) : current_(begin), next_(begin), end_(end) {
      if (next_ != end_) ++next_;
    }
    decltype(auto) operator*() const { return *current_; }
    Iterator& operator++() {
      current_ = next_;
      ++next_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return current_ == other.current_; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return it.next_ == it.end_;
    }

   private:
    BaseIterator current_{};
    BaseIterator next_{};
    BaseSentinel end_{};
  };

  SkipLastView() requires std::default_initializable<V>
  = default;
  explicit SkipLastView(V base) : base_(std::move(base)) {}

  Iterator begin() const { return Iterator(std::ranges::begin(base_), std::ranges::end(base_)); }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  V base_;
};

// An indexable V from its last element to its first. The count is read when
// an enumeration starts and elements are read by index, so a list that grows
// while being walked does not invalidate the walk.
template <std::ranges::view V>
requires std::ranges::random_access_range<const V> && std::ranges::sized_range<const V>
class ReversedView : public std::ranges::view_interface<ReversedView<V>> {
 public:
  class Iterator : public ElementIteratorTypes<V, std::forward_iterator_tag> {
   public:
    Iterator() = default;
    using difference_type = std::ranges::range_difference_t<const V>;

    Iterator(const V* base, difference_type index) : base_(base), index_(index) {}
    decltype(auto) operator*() const { return std::ranges::begin(*base_)[index_]; }
    Iterator& operator++() {
      --index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      --index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.index_ < 0; }

   private:
    const V* base_ = nullptr;
    difference_type index_ = -1;
  };

  ReversedView() requires std::default_initializable<V>
  = default;
  explicit ReversedView(V base) : base_(std::move(base)) {}

  Iterator begin() const {
    return Iterator(&base_,
                    static_cast<typename Iterator::difference_type>(std::ranges::size(base_)) - 1);
  }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  V base_;
};

// The elements of V whose key was not met before in the same enumeration; the
// first element per key wins. Each iterator owns the set of keys it has seen,
// so iterators move but do not copy.
template <std::ranges::view V, typename KeyOf>
requires std::ranges::input_range<const V> &&
    std::regular_invocable<const KeyOf&, std::ranges::range_reference_t<const V>>
class DistinctByView : public std::ranges::view_interface<DistinctByView<V, KeyOf>> {
  using BaseIterator = std::ranges::iterator_t<const V>;
  using BaseSentinel = std::ranges::sentinel_t<const V>;
  using Key = std::remove_cvref_t<
      std::invoke_result_t<const KeyOf&, std::ranges::range_reference_t<const V>>>;

 public:
  class Iterator : public ElementIteratorTypes<V, std::input_iterator_tag> {
   public:
    Iterator(BaseIterator current, BaseSentinel end, const KeyOf* keyOf)
        : current_(std::move(current)), end_(std::move(end)), keyOf_(keyOf) {
      SkipSeen();
    }
    Iterator(Iterator&&) = default;
    Iterator& operator=(Iterator&&) = default;

    decltype(auto) operator*() const { return *current_; }
    Iterator& operator++() {
      ++current_;
      SkipSeen();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return it.current_ == it.end_;
    }

   private:
    void SkipSeen() {
      while (current_ != end_ && !seen_.insert(std::invoke(*keyOf_, *current_)).second) {
        ++current_;
      }
    }

    BaseIterator current_;
    BaseSentinel end_;
    const KeyOf* keyOf_;
    std::unordered_set<Key> seen_;
  };

  DistinctByView(V base, KeyOf keyOf) : base_(std::move(base)), keyOf_(std::move(keyOf)) {}

  Iterator begin() const {
    return Iterator(std::ranges::begin(base_), std::ranges::end(base_), &keyOf_);
  }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  V base_;
  KeyOf keyOf_;
};

}  // namespace UnitTest::Utilities::internal
