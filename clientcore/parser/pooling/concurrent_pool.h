// ConcurrentPool<T>: an IPool that may be shared between threads.
//
// The pool is an unordered bag: GetObject() answers any object it holds, or a
// new T when it holds none; Release() adds without limit. Objects are created
// outside the lock, so a burst of takers on an empty pool does not serialise on
// T's constructor.
//
// Thread-safety: every operation may run concurrently from any number of threads.
#pragma once

#include <concepts>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "clientcore/parser/pooling/ipool.h"

namespace UnitTest::Pooling {

template <typename T>
requires std::default_initializable<T> && std::movable<T>
class ConcurrentPool final : public IPool<T> {
 public:
  ConcurrentPool() = default;

  // Creates `objCount` objects up front; none when objCount <= 0.
  explicit ConcurrentPool(std::int32_t objCount) {
    if (objCount <= 0) return;
    _objs.reserve(static_cast<std::size_t>(objCount));
    for (std::int32_t i = 0; i < objCount; ++i) _objs.emplace_back();
  }

  T GetObject() override {
    {
      std::lock_guard lock(_mutex);
      if (!_objs.empty()) {
        T obj = std::move(_objs.back());
        _objs.pop_back();
        return obj;
      }
    }
    return T();
  }

  void Release(T obj) override {
    std::lock_guard lock(_mutex);
    _objs.push_back(std::move(obj));
  }

 private:
  std::mutex _mutex;
  std::vector<T> _objs;  // guarded by _mutex; order carries no meaning
};

}  // namespace UnitTest::Pooling
