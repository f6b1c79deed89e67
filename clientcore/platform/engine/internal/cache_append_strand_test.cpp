/*
 * Runs the strand against a cache in a temporary folder, once through to a commit by the last job
 * and once broken off halfway and resumed. Both compare the strand's CRC-32 and the payload read
 * back with the source bytes, so lost, repeated or reordered pieces would show.
 */
#include "clientcore/platform/engine/internal/cache_append_strand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "clientcore/platform/crc32.h"
#include "clientcore/platform/engine/testing/download_files.h"

namespace Engine::internal {
namespace {

using test_support::PatternBytes;
using test_support::TempFolder;

constexpr std::string_view kUrl = "http://cdn.example/a.bundle";

class CacheAppendStrandTest : public testing::Test {
 protected:
  // Hands `bytes` to the strand in uneven pieces, as a transfer receives them,
  // into `body` (which has room for all of them).
  void Receive(CacheAppendStrand& strand, std::span<const std::uint8_t> bytes) {
    // 7001 does not divide the sizes used: 1,000,000 bytes make 142 full pieces and a last one of
    // 5,858.
    for (std::size_t at = 0; at < bytes.size(); at += 7001) {
      const auto piece = bytes.subspan(at, std::min<std::size_t>(7001, bytes.size() - at));
      body_.insert(body_.end(), piece.begin(), piece.end());
      // No Drain() is needed between pieces, because the reserved capacity keeps the insert from
      // moving bytes a job may be reading.
      strand.Extend(body_.data(), body_.size());
    }
  }

  TempFolder folder_{"cache_append_strand_test"};
  std::unique_ptr<DownloadCache> cache_ = DownloadCache::Open(folder_.path());
  DownloadCacheWorkers disk_{3};
  const DownloadCache::Key key_{kUrl, 1};
  const std::vector<std::uint8_t> bytes_ = PatternBytes(1'000'000);
  std::vector<std::uint8_t> body_ = [] {
    std::vector<std::uint8_t> body;
    body.reserve(1'000'000);
    return body;
  }();
};

TEST_F(CacheAppendStrandTest, TheLastJobRunsAfterEveryByteIsWrittenInOrder) {
  auto strand = CacheAppendStrand::Make(disk_, cache_->BeginWrite(key_, "\"v1\""), "u");
  Receive(*strand, bytes_);
  std::promise<std::uint32_t> crc;
  strand->Then([&](CacheAppendStrand& done) {
    // Commits before the promise is set, so the entry can be read once the future is ready.
    done.Writer()->Commit();
    crc.set_value(done.Crc());
  });
  EXPECT_EQ(crc.get_future().get(), Platform::Crc32(bytes_));
  const auto entry = cache_->Read(key_);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->payload == bytes_);
}

TEST_F(CacheAppendStrandTest, DrainLeavesEveryByteReceivedForAResume) {
  const auto half = std::span(bytes_).first(bytes_.size() / 2);
  {
    auto strand = CacheAppendStrand::Make(disk_, cache_->BeginWrite(key_, "\"v1\""), "u");
    Receive(*strand, half);
    // Makes the strand idle, which Crc() and Writer() below require.
    strand->Drain();
    EXPECT_EQ(strand->Crc(), Platform::Crc32(half));
    strand->Writer()->Keep();
  }
  auto partial = cache_->Resume(key_);
  ASSERT_TRUE(partial);
  EXPECT_TRUE(std::ranges::equal(partial->payload, half));

  // Going on from the kept bytes counts them into the CRC-32.
  body_ = std::move(partial->payload);
  // The move replaced the buffer reserved by the fixture, so room for the whole body must be
  // reserved again before a job reads from it.
  body_.reserve(bytes_.size());
  auto strand = CacheAppendStrand::Make(disk_, std::move(partial->writer), "u");
  // `body_` already holds the first half, so the first Extend() announces 507,001 bytes, of which
  // the strand counts 500,000 as written.
  Receive(*strand, std::span(bytes_).subspan(half.size()));
  strand->Drain();
  EXPECT_EQ(strand->Crc(), Platform::Crc32(bytes_));
  strand->Writer()->Commit();
  EXPECT_TRUE(cache_->Read(key_)->payload == bytes_);
}

}  // namespace
}  // namespace Engine::internal
