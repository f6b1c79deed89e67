// A table of owned entities addressed by SlotId.
//
// Insert hands out a slot (reusing freed ones) and a fresh unique id; Find is a
// bounds check and an id comparison. Remove gives the entity back to the caller
// so it can be freed at a safe point. Not thread-safe (engine main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "clientcore/platform/engine/internal/slot_id.h"

namespace Engine::internal {

template <class T>
class SlotTable {
 public:
  SlotId Insert(std::unique_ptr<T> value) {
    std::uint32_t slot;
    if (free_.empty()) {
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      slot = free_.back();
      free_.pop_back();
    }
    slots_[slot].id = NextUniqueId();
    slots_[slot].value = std::move(value);
    ++size_;
    return SlotId{slot, slots_[slot].id};
  }

  T* Find(SlotId id) const {
    if (id.id == 0 || id.slot >= slots_.size() || slots_[id.slot].id != id.id) return nullptr;
    return slots_[id.slot].value.get();
  }

  // REQUIRES: Find(id) != nullptr.
  std::unique_ptr<T> Remove(SlotId id) {
    Slot& slot = slots_[id.slot];
    slot.id = 0;
    free_.push_back(id.slot);
    --size_;
    return std::move(slot.value);
  }

  std::size_t Size() const { return size_; }

  // Calls fn(SlotId, T&) for every live entity, in slot order.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].id != 0) fn(SlotId{i, slots_[i].id}, *slots_[i].value);
    }
  }

 private:
  struct Slot {
    std::uint64_t id = 0;
    std::unique_ptr<T> value;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t size_ = 0;
};

}  // namespace Engine::internal
