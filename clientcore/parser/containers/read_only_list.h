// ReadOnlyList<List, T>: what the parser's generic text operations accept as "a
// read-only list of T".
//
// Any type with a size and a positional read qualifies: std::array<char, N>,
// std::span<const char>, std::string_view, ArraySingle<char>, StringContainer.
// The elements must be T itself (a list of int is no list of char, although
// each int converts to a char). Built-in arrays are refused on purpose: a string literal such as
// "([" is a char[3] whose terminating NUL would silently become one more element. Pass
// std::string_view("([") or a std::array instead.
//
// Thread-safety: a concept; it holds no state.
#pragma once

#include <concepts>
#include <cstddef>
#include <ranges>
#include <type_traits>

namespace UnitTest::Containers {

template <typename List, typename T>
concept ReadOnlyList =
    !std::is_array_v<std::remove_cvref_t<List>> && requires(const List& list, std::size_t index) {
  { std::ranges::size(list) } -> std::convertible_to<std::size_t>;
  { list[index] } -> std::convertible_to<const T&>;
  requires std::same_as<std::remove_cvref_t<decltype(list[index])>, T>;
};

}  // namespace UnitTest::Containers
