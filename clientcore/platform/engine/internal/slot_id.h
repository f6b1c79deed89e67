// Identity of an engine-owned entity (scene object, component, routine, scene).
//
// `slot` indexes the owning table for O(1) lookup; `id` is unique for the
// whole process and never reused, so a handle to a destroyed entity, or to an
// entity of another engine, never resolves to something else.
// Thread-safety: plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Engine::internal {

struct SlotId {
  std::uint32_t slot = 0;
  std::uint64_t id = 0;  // 0: none
  bool operator==(const SlotId&) const = default;
};

// A fresh process-wide id; never 0. Thread-safe.
std::uint64_t NextUniqueId();

struct SlotIdHash {
  std::size_t operator()(const SlotId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.id);
  }
};

}  // namespace Engine::internal
