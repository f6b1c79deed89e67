// AllocationProbe: counts the heap allocations the current thread makes while
// the probe lives, for tests that pin down "allocates nothing".
//
// Including this header REPLACES the global operator new and delete of the
// program. Include it from exactly one source file of a test program, and never
// from library code.
//
// Thread-safety: counts per thread.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace UnitTest::Utilities::internal {

inline thread_local std::size_t threadAllocations = 0;

class AllocationProbe {
 public:
  AllocationProbe() : start_(threadAllocations) {}
  std::size_t Allocations() const { return threadAllocations - start_; }

 private:
  std::size_t start_;
};

}  // namespace UnitTest::Utilities::internal

// Out of line, so the compiler does not pair the inlined malloc and free with
// new-expressions and warn about a mismatch that is none.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++UnitTest::Utilities::internal::threadAllocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
