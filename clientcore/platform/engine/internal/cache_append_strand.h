// Writes the body of a cached download into its cache entry on the disk
// workers while the body is still arriving, so that the transfer thread only
// receives.
//
// The transfer thread receives into a buffer and tells the strand how far it
// is filled (Extend); the strand writes and checksums the new bytes on a
// worker, one job at a time, so they reach the file in order. A job writes
// everything handed over until then and looks again before it ends, so a
// fast sender costs few jobs. When the body is complete, Then() runs a last
// job after the final bytes are written (checking and committing the entry);
// on any other end the transfer thread calls Drain(), which waits until the
// file holds every byte received, and takes the writer back.
//
// The bytes handed over are read from the caller's buffer, not copied: the
// buffer must neither move nor change below the filled length while a job
// may read it (Drain() first, then grow it).
// Thread-safety: Extend, Then and Drain are called from one thread (the
// transfer's); jobs run on the workers. Writer() and Crc() only while idle:
// after Drain(), or inside the job given to Then().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/internal/download_cache_workers.h"

namespace Engine::internal {

class CacheAppendStrand : public std::enable_shared_from_this<CacheAppendStrand> {
 public:
  // `writer` holds the first writer.Size() bytes of the body already.
  // REQUIRES: `disk` outlives every job of the strand.
  static std::shared_ptr<CacheAppendStrand> Make(DownloadCacheWorkers& disk,
                                                 DownloadCache::Writer writer, std::string url);
  CacheAppendStrand(const CacheAppendStrand&) = delete;
  CacheAppendStrand& operator=(const CacheAppendStrand&) = delete;

  // The body's first `filled` bytes are at `body` and stay there, unchanged,
  // until the next Extend() or Drain(); those not written yet go to the file.
  void Extend(const std::uint8_t* body, std::uint64_t filled);

  // Waits until every byte handed over is written.
  void Drain();

  // Runs `job(*this)` on a worker once every byte handed over is written.
  // The last call on the strand.
  template <typename Job>
  void Then(Job job) {
    auto shared = std::make_shared<Job>(std::move(job));
    Then(std::function<void(CacheAppendStrand&)>(
        [shared](CacheAppendStrand& strand) { (*shared)(strand); }));
  }

  // The entry being written; none once writing failed (after a logged
  // warning). The bytes are still counted into Crc() then.
  std::optional<DownloadCache::Writer>& Writer() { return writer_; }
  // CRC-32 of every byte written (or counted), the writer's earlier bytes
  // included.
  std::uint32_t Crc() const { return crc_; }

 private:
  CacheAppendStrand(DownloadCacheWorkers& disk, DownloadCache::Writer writer, std::string url);
  void Then(std::function<void(CacheAppendStrand&)> job);
  void Work();
  void Write(const std::uint8_t* bytes, std::size_t size);

  DownloadCacheWorkers& disk_;
  const std::string url_;  // for the warning when writing fails
  // Touched by a job, or by the transfer thread while no job runs.
  std::optional<DownloadCache::Writer> writer_;
  std::uint32_t crc_ = 0;

  std::mutex mutex_;
  std::condition_variable idle_;
  const std::uint8_t* body_ = nullptr;
  std::uint64_t written_ = 0;
  std::uint64_t filled_ = 0;
  bool busy_ = false;  // a job is queued or running
  std::function<void(CacheAppendStrand&)> then_;
};

}  // namespace Engine::internal
