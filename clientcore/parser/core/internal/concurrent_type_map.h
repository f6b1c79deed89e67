// ConcurrentTypeMap<V>: a map from TypeRef to a pointer, for lookups from any
// number of threads while others insert.
//
// Open addressing with linear probing over slots of atomics, keyed by the
// descriptor pointer. A lookup is wait-free: one acquire load of the table,
// then one probe sequence (usually a single slot). Inserts are serialised by a
// mutex; the table doubles before it is half full, and the old tables stay
// allocated until the map is destroyed, so a reader still walking one never
// touches freed memory. An entry, once inserted, never changes or goes away —
// the map only grows, as the parser's caches do.
//
// Thread-safety: Find and TryInsert may run concurrently from any threads.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "clientcore/platform/types/type_ref.h"

namespace UnitTest::internal {

template <class V>
class ConcurrentTypeMap {
 public:
  ConcurrentTypeMap() { Publish(kInitialCapacity); }
  ConcurrentTypeMap(const ConcurrentTypeMap&) = delete;
  ConcurrentTypeMap& operator=(const ConcurrentTypeMap&) = delete;

  // The value stored for `type`, or nullptr.
  V* Find(Platform::Types::TypeRef type) const noexcept {
    const Table* table = current_.load(std::memory_order_acquire);
    const void* key = type.Data();
    for (std::size_t i = Home(key, table->mask);; i = (i + 1) & table->mask) {
      const void* slotKey = table->slots[i].key.load(std::memory_order_acquire);
      if (slotKey == key) return table->slots[i].value.load(std::memory_order_relaxed);
      if (slotKey == nullptr) return nullptr;
    }
  }

  // Stores `value` for `type` unless an entry exists; answers the stored value.
  // REQUIRES: `type` is not empty and `value` is not null.
  V* TryInsert(Platform::Types::TypeRef type, V* value) {
    std::lock_guard lock(writer_);
    if (V* existing = Find(type)) return existing;
    if ((size_ + 1) * 2 > Capacity()) Grow();
    Place(*current_.load(std::memory_order_relaxed), type.Data(), value);
    ++size_;
    return value;
  }

  std::size_t Size() const {
    std::lock_guard lock(writer_);
    return size_;
  }

 private:
  static constexpr std::size_t kInitialCapacity = 64;

  struct Slot {
    std::atomic<const void*> key{nullptr};
    std::atomic<V*> value{nullptr};
  };
  struct Table {
    explicit Table(std::size_t capacity)
        : mask(capacity - 1), slots(std::make_unique<Slot[]>(capacity)) {}
    std::size_t mask;
    std::unique_ptr<Slot[]> slots;
  };

  // Descriptors are allocated at least 8-byte aligned; mix the address bits.
  static std::size_t Home(const void* key, std::size_t mask) noexcept {
    const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(key);
    return std::size_t((bits * 0x9e3779b97f4a7c15ull) >> 32) & mask;
  }
  std::size_t Capacity() const { return current_.load(std::memory_order_relaxed)->mask + 1; }

  // Value first, then the key with release: a reader that sees the key sees the value.
  static void Place(Table& table, const void* key, V* value) {
    std::size_t i = Home(key, table.mask);
    while (table.slots[i].key.load(std::memory_order_relaxed) != nullptr) i = (i + 1) & table.mask;
    table.slots[i].value.store(value, std::memory_order_relaxed);
    table.slots[i].key.store(key, std::memory_order_release);
  }
  void Grow() {
    const Table& old = *current_.load(std::memory_order_relaxed);
    auto bigger = std::make_unique<Table>((old.mask + 1) * 2);
    for (std::size_t i = 0; i <= old.mask; ++i)
      if (const void* key = old.slots[i].key.load(std::memory_order_relaxed))
        Place(*bigger, key, old.slots[i].value.load(std::memory_order_relaxed));
    current_.store(bigger.get(), std::memory_order_release);
    tables_.push_back(std::move(bigger));
  }
  void Publish(std::size_t capacity) {
    tables_.push_back(std::make_unique<Table>(capacity));
    current_.store(tables_.back().get(), std::memory_order_release);
  }

  std::atomic<Table*> current_{nullptr};
  mutable std::mutex writer_;
  std::vector<std::unique_ptr<Table>> tables_;  // every table ever published (writer_)
  std::size_t size_ = 0;                        // writer_
};

}  // namespace UnitTest::internal
