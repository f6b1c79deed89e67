#include "clientcore/platform/engine/internal/real_download_buffers.h"

#include <gtest/gtest.h>

namespace Engine::internal {
namespace {

std::vector<std::uint8_t> BufferOf(std::size_t capacity) {
  std::vector<std::uint8_t> buffer;
  buffer.reserve(capacity);
  buffer.resize(capacity / 2, 7);
  return buffer;
}

TEST(DownloadBufferPoolTest, TakesBackAFittingBufferEmptyAndWithItsMemory) {
  DownloadBufferPool pool;
  auto given = BufferOf(1 << 20);
  const std::uint8_t* memory = given.data();
  pool.Give(std::move(given));
  auto taken = pool.Take(900'000);
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(taken.data(), memory);
  EXPECT_EQ(pool.Take(900'000).capacity(), 0u);  // it was the only one
}

TEST(DownloadBufferPoolTest, ChoosesTheSmallestFitAndRefusesWastefulOrSmallOnes) {
  struct Case {
    std::size_t wanted;
    std::size_t expectedCapacity;  // 0: a new, empty buffer
  };
  const std::vector<Case> cases = {
      {100'000, 128 * 1024},   // smallest that fits
      {600'000, 1024 * 1024},  // next one up
      {3 * 1024 * 1024, 4 * 1024 * 1024},
      {200 * 1024, 0},       // 128 KB is too small, 1 MB would be more than half empty
      {10'000, 0},           // small bodies never use the pool
      {9 * 1024 * 1024, 0},  // nothing big enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    DownloadBufferPool pool;
    for (std::size_t capacity : {4u << 20, 128u << 10, 1u << 20}) pool.Give(BufferOf(capacity));
    EXPECT_EQ(pool.Take(c.wanted).capacity(), c.expectedCapacity);
  }
}

TEST(DownloadBufferPoolTest, KeepsNoSmallBuffersAndStaysBounded) {
  DownloadBufferPool pool;
  pool.Give(BufferOf(16 * 1024));
  EXPECT_EQ(pool.Take(DownloadBufferPool::kMinBuffer).capacity(), 0u);

  for (std::size_t i = 0; i < DownloadBufferPool::kMaxBuffers + 4; ++i)
    pool.Give(BufferOf(1 << 20));
  std::size_t kept = 0;
  while (pool.Take(1 << 20).capacity() != 0) ++kept;
  EXPECT_EQ(kept, DownloadBufferPool::kMaxBuffers);
}

}  // namespace
}  // namespace Engine::internal
