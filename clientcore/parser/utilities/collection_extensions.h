// CollectionExtensions: sequence and list helpers of the parser package,
// public for game code as well.
//
//   Invert({{"a", 1}, {"b", 1}, {"c", 2}})      // {1: "a", 2: "c"}: first key wins
//   SubArray(std::vector{1, 2, 3, 4}, 1, 2)     // {2, 3}
//   SkipLast(std::vector{1, 2, 3})              // lazily 1, 2
//   Reversed(std::vector{1, 2, 3})              // lazily 3, 2, 1
//   DistinctBy(words, &std::string::size)       // lazily the first word of each length
//   Yield(5)                                    // a sequence of exactly one 5
//   LastOr(std::vector<int>{}, 7)               // 7
//   InsertionSortBy(list, keyOf)                // stable, ascending by a 32-bit key
//
// The lazy sequences compute nothing until enumerated; each begin() starts
// over. Lvalue sources are referenced and must outlive the sequence; temporary
// sources are moved into it.
//
// Thread-safety: no shared state; each call is as safe as its arguments.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "clientcore/parser/utilities/internal/sequence_views.h"
#include "clientcore/platform/errors.h"

namespace UnitTest::Utilities {

class CollectionExtensions {
 public:
  CollectionExtensions() = delete;

  // Lists up to this many elements are sorted with their keys on the stack.
  static constexpr std::size_t kInsertionSortStackKeys = 512;

  // A new map from each value of `source` to its key. When several keys share
  // a value, the first key in `source`'s enumeration order wins.
  template <typename Map>
  requires requires {
    typename Map::key_type;
    typename Map::mapped_type;
  }
  static std::unordered_map<typename Map::mapped_type, typename Map::key_type> Invert(
      const Map& source) {
    std::unordered_map<typename Map::mapped_type, typename Map::key_type> inverted;
    inverted.reserve(std::ranges::size(source));
    for (const auto& [key, value] : source) inverted.try_emplace(value, key);
    return inverted;
  }

  // A copy of `length` elements of `data` from `index` on. A range outside
  // `data` raises Platform::ArgumentOutOfRangeException.
  template <std::ranges::contiguous_range Data>
  requires std::ranges::sized_range<Data>
  static std::vector<std::ranges::range_value_t<Data>> SubArray(const Data& data,
                                                                std::int32_t index,
                                                                std::int32_t length) {
    const auto size = static_cast<std::int64_t>(std::ranges::size(data));
    if (index < 0 || length < 0 || static_cast<std::int64_t>(index) + length > size) {
      ThrowSubArrayOutOfRange(index, length, size);
    }
    const auto first = std::ranges::begin(data) + index;
    return std::vector<std::ranges::range_value_t<Data>>(first, first + length);
  }

  // Lazily every element of `source` except the last one.
  template <std::ranges::viewable_range Source>
  requires std::ranges::forward_range<const std::views::all_t<Source>>
  static auto SkipLast(Source&& source) {
    return internal::SkipLastView<std::views::all_t<Source>>(
        std::views::all(std::forward<Source>(source)));
  }

  // Lazily the elements of an indexable list from its last to its first; the
  // count is read when an enumeration starts.
  template <std::ranges::viewable_range Source>
  requires std::ranges::random_access_range<const std::views::all_t<Source>> &&
      std::ranges::sized_range<const std::views::all_t<Source>>
  static auto Reversed(Source&& source) {
    return internal::ReversedView<std::views::all_t<Source>>(
        std::views::all(std::forward<Source>(source)));
  }

  // Lazily the elements of `source` whose key, computed by `predicate`, was
  // not met before in the same enumeration; order kept, first per key wins.
  template <std::ranges::viewable_range Source, typename KeyOf>
  static auto DistinctBy(Source&& source, KeyOf predicate) {
    return internal::DistinctByView<std::views::all_t<Source>, KeyOf>(
        std::views::all(std::forward<Source>(source)), std::move(predicate));
  }

  // A sequence of exactly one element.
  template <typename T>
  static std::ranges::single_view<std::decay_t<T>> Yield(T&& item) {
    return std::ranges::single_view<std::decay_t<T>>(std::forward<T>(item));
  }

  // The last element of `source`, or `value` when it is empty. Failures of
  // the enumeration itself pass through.
  template <std::ranges::input_range Source, typename T>
  requires std::convertible_to<T, std::ranges::range_value_t<Source>>
  static std::ranges::range_value_t<Source> LastOr(Source&& source, T&& value) {
    using Value = std::ranges::range_value_t<Source>;
    if constexpr (std::ranges::bidirectional_range<Source> && std::ranges::common_range<Source>) {
      auto first = std::ranges::begin(source);
      auto last = std::ranges::end(source);
      if (first == last) return Value(std::forward<T>(value));
      return *std::ranges::prev(last);
    } else {
      std::optional<Value> lastSeen;
      for (auto&& element : source) lastSeen.emplace(std::forward<decltype(element)>(element));
      return lastSeen ? std::move(*lastSeen) : Value(std::forward<T>(value));
    }
  }

  // Sorts a mutable indexable list in place by a 32-bit key, ascending and
  // stable. Each key is computed once, in list order; up to
  // kInsertionSortStackKeys elements allocate nothing.
  template <std::ranges::random_access_range Collection, typename KeySelector>
  requires std::ranges::sized_range<Collection> &&
      std::ranges::output_range<Collection, std::ranges::range_value_t<Collection>> &&
      std::convertible_to<
          std::invoke_result_t<KeySelector&, std::ranges::range_reference_t<Collection>>,
          std::int32_t>
  static void InsertionSortBy(Collection&& collection, KeySelector keySelector) {
    const std::size_t count = std::ranges::size(collection);
    std::int32_t stackKeys[kInsertionSortStackKeys];
    std::unique_ptr<std::int32_t[]> heapKeys;
    std::int32_t* keys = stackKeys;
    if (count > kInsertionSortStackKeys) {
      heapKeys = std::make_unique_for_overwrite<std::int32_t[]>(count);
      keys = heapKeys.get();
    }
    const auto elements = std::ranges::begin(collection);
    for (std::size_t i = 0; i < count; ++i) {
      keys[i] = static_cast<std::int32_t>(std::invoke(keySelector, elements[i]));
    }
    for (std::size_t i = 1; i < count; ++i) {
      std::ranges::range_value_t<Collection> held = std::ranges::iter_move(elements + i);
      const std::int32_t key = keys[i];
      std::size_t j = i;
      // Strictly less: equal keys never pass each other, so the sort is stable.
      for (; j > 0 && key < keys[j - 1]; --j) {
        elements[j] = std::ranges::iter_move(elements + (j - 1));
        keys[j] = keys[j - 1];
      }
      elements[j] = std::move(held);
      keys[j] = key;
    }
  }

 private:
  [[noreturn]] static void ThrowSubArrayOutOfRange(std::int64_t index, std::int64_t length,
                                                   std::int64_t size);
};

}  // namespace UnitTest::Utilities
