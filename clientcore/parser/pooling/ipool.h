// IPool<T>: lends objects out and takes them back, so buffers are reused
// instead of reallocated.
//
// Objects travel by value: GetObject() moves one out of the pool (or makes a
// fresh T) and Release() moves it back in. A moved std::string or std::vector
// keeps its heap buffer, which is what makes pooling them pay. A pooled object
// belongs to whoever took it until it is released.
//
// Thread-safety: up to the implementation (Pool: one thread at a time;
// ConcurrentPool: any number of threads).
#pragma once

namespace UnitTest::Pooling {

template <typename T>
class IPool {
 public:
  virtual ~IPool() = default;

  // A previously released object, or a new default-constructed T.
  virtual T GetObject() = 0;
  // Hands `obj` back for later reuse. Nothing checks where it came from.
  virtual void Release(T obj) = 0;
};

}  // namespace UnitTest::Pooling
