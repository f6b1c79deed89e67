// ArraySingle<T>: a read-only list of exactly one element, held by value.
//
// Count() is always 1 and reading at any position whatever yields the element,
// so a single character can stand wherever a list of characters is expected
// without allocating one:
//   auto open = AsArraySingle('(');
//   open.Count() == 1;  open[0] == '(';  open[7] == '(';
// Enumeration yields the element once.
//
// Thread-safety: an immutable value; concurrent reads are safe.
#pragma once

#include <cstddef>
#include <utility>

namespace UnitTest::Containers {

template <typename T>
class ArraySingle {
 public:
  constexpr ArraySingle() = default;
  constexpr explicit ArraySingle(T data) : _data(std::move(data)) {}

  constexpr std::size_t Count() const noexcept { return 1; }
  constexpr std::size_t size() const noexcept { return 1; }

  // Every position reads the one element; the index is deliberately ignored.
  constexpr const T& operator[](std::size_t /*index*/) const noexcept { return _data; }

  constexpr const T* begin() const noexcept { return &_data; }
  constexpr const T* end() const noexcept { return &_data + 1; }

 private:
  T _data{};
};

template <typename T>
constexpr ArraySingle<T> AsArraySingle(T data) {
  return ArraySingle<T>(std::move(data));
}

}  // namespace UnitTest::Containers
