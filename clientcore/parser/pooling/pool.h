// Pool<T>: an IPool over a last-in-first-out stack, for one thread at a time.
//
// GetObject() answers the most recently released object, or a new T when the
// stack is empty; Release() pushes without limit.
//   Pool<std::string> pool;
//   pool.Release("a");  pool.Release("b");
//   pool.GetObject() == "b";  pool.GetObject() == "a";  pool.GetObject() == "";
//
// Thread-safety: none; use ConcurrentPool to share a pool between threads.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "clientcore/parser/pooling/ipool.h"
#include "clientcore/platform/errors.h"

namespace UnitTest::Pooling {

template <typename T>
requires std::default_initializable<T> && std::movable<T>
class Pool final : public IPool<T> {
 public:
  Pool() = default;

  // Reserves room for `objCount` objects and creates that many up front.
  // REQUIRES: objCount >= 0 (else Platform::ArgumentOutOfRangeException).
  explicit Pool(std::int32_t objCount) {
    if (objCount < 0) {
      throw Platform::ArgumentOutOfRangeException("objCount must not be negative, was " +
                                                  std::to_string(objCount));
    }
    _objs.reserve(static_cast<std::size_t>(objCount));
    for (std::int32_t i = 0; i < objCount; ++i) _objs.emplace_back();
  }

  T GetObject() override {
    if (_objs.empty()) return T();
    T obj = std::move(_objs.back());
    _objs.pop_back();
    return obj;
  }

  void Release(T obj) override { _objs.push_back(std::move(obj)); }

 private:
  std::vector<T> _objs;  // used as a stack: the back is the top
};

}  // namespace UnitTest::Pooling
