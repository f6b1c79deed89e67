// StringContainer: a text viewed as a read-only list of its code units.
//
// Count() is the text's length in bytes (the code units of UTF-8 text); reading
// at a position yields the byte there and fails with
// Platform::ArgumentOutOfRangeException outside the text. It converts
// implicitly from and to std::string_view, so a text serves as a character list
// without a copy:
//   StringContainer brackets = AsIReadOnlyList("([");
//   brackets.Count() == 2;  brackets[1] == '[';
//
// The container only views the text. REQUIRES: the text outlives it (which is
// why building one from a temporary std::string does not compile).
//
// Thread-safety: an immutable view; concurrent reads are safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace UnitTest::Containers {

class StringContainer {
 public:
  constexpr StringContainer() = default;
  constexpr StringContainer(std::string_view str) noexcept : _str(str) {}
  constexpr StringContainer(const char* str) : _str(str) {}
  StringContainer(const std::string& str) noexcept : _str(str) {}
  StringContainer(std::string&&) = delete;

  constexpr operator std::string_view() const noexcept { return _str; }

  constexpr std::size_t Count() const noexcept { return _str.size(); }
  constexpr std::size_t size() const noexcept { return _str.size(); }

  char operator[](std::size_t index) const {
    if (index >= _str.size()) ThrowIndexOutOfRange(index);
    return _str[index];
  }

  constexpr std::string_view::const_iterator begin() const noexcept { return _str.begin(); }
  constexpr std::string_view::const_iterator end() const noexcept { return _str.end(); }

 private:
  [[noreturn]] void ThrowIndexOutOfRange(std::size_t index) const;

  std::string_view _str;
};

inline StringContainer AsIReadOnlyList(std::string_view str) noexcept {
  return StringContainer(str);
}

}  // namespace UnitTest::Containers
