// Recycles the byte buffers of finished downloads. A disposed handle gives its
// bytes back; the next transfer of a similar size receives into memory that is
// already mapped, instead of faulting in fresh pages for every body (on a
// 1 MB body that is most of the cost of keeping it). Small buffers are not
// kept (the allocator recycles those well), and the pool is bounded.
// Thread-safety: Take and Give may be called from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace Engine::internal {

class DownloadBufferPool {
 public:
  static constexpr std::size_t kMinBuffer = 64 * 1024;
  static constexpr std::size_t kMaxBuffers = 16;
  static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

  // An empty buffer with room for `size` bytes, taken from the pool when one
  // fits without wasting more than half of it; else a new, empty one.
  std::vector<std::uint8_t> Take(std::size_t size) {
    std::vector<std::uint8_t> buffer;
    if (size < kMinBuffer) return buffer;
    std::lock_guard lock(mutex_);
    std::size_t best = buffers_.size();
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      const std::size_t capacity = buffers_[i].capacity();
      if (capacity >= size && capacity <= 2 * size &&
          (best == buffers_.size() || capacity < buffers_[best].capacity())) {
        best = i;
      }
    }
    if (best == buffers_.size()) return buffer;
    buffer.swap(buffers_[best]);
    buffers_[best].swap(buffers_.back());
    buffers_.pop_back();
    bytes_ -= buffer.capacity();
    return buffer;
  }

  // Keeps `buffer` for a later Take(), when it is big enough and there is room.
  void Give(std::vector<std::uint8_t> buffer) {
    const std::size_t capacity = buffer.capacity();
    if (capacity < kMinBuffer) return;
    std::lock_guard lock(mutex_);
    if (buffers_.size() >= kMaxBuffers || bytes_ + capacity > kMaxBytes) return;
    buffer.clear();
    bytes_ += capacity;
    buffers_.push_back(std::move(buffer));
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> buffers_;
  std::size_t bytes_ = 0;
};

}  // namespace Engine::internal
