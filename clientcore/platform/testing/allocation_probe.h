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

namespace Platform::Testing {

inline thread_local std::size_t threadAllocations = 0;

class AllocationProbe {
 public:
  AllocationProbe() : start_(threadAllocations) {}
  std::size_t Allocations() const { return threadAllocations - start_; }

 private:
  std::size_t start_;
};

// Out of line, so the compiler does not pair the inlined malloc and free with
// new-expressions and warn about a mismatch that is none.
[[gnu::noinline]] inline void* CountedAllocation(std::size_t size) noexcept {
  ++threadAllocations;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace Platform::Testing

// Every plain form is replaced, so each allocation is counted and every pair
// of new and delete meets the same malloc and free (sanitizers check that).
// The aligned forms keep their own matching implementation.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* memory = Platform::Testing::CountedAllocation(size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  if (void* memory = Platform::Testing::CountedAllocation(size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Platform::Testing::CountedAllocation(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Platform::Testing::CountedAllocation(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
