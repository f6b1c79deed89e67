/*
 * Moves bytes from the caller's buffer into a cache entry with at most one job in flight. Extend()
 * publishes a new filled length and queues Work() only when none is busy; Work() loops until it
 * has caught up, then releases Drain() and runs the job that Then() left behind. The mutex guards
 * the progress fields, while the writer and the CRC rely on there being a single job.
 */
#include "clientcore/platform/engine/internal/cache_append_strand.h"

#include <exception>
#include <span>

#include <fmt/format.h>

#include "clientcore/platform/crc32.h"
#include "clientcore/platform/log.h"

namespace Engine::internal {

std::shared_ptr<CacheAppendStrand> CacheAppendStrand::Make(DownloadCacheWorkers& disk,
                                                           DownloadCache::Writer writer,
                                                           std::string url) {
  return std::shared_ptr<CacheAppendStrand>(
      new CacheAppendStrand(disk, std::move(writer), std::move(url)));
}

// Written and filled lengths start equal, so kept bytes are not written twice: with 500 kept,
// Extend(body, 800) writes bytes 500 to 799.
CacheAppendStrand::CacheAppendStrand(DownloadCacheWorkers& disk, DownloadCache::Writer writer,
                                     std::string url)
    : disk_(disk),
      url_(std::move(url)),
      crc_(writer.Crc()),
      written_(writer.Size()),
      filled_(writer.Size()) {
  writer_.emplace(std::move(writer));
}

void CacheAppendStrand::Extend(const std::uint8_t* body, std::uint64_t filled) {
  {
    std::lock_guard lock(mutex_);
    body_ = body;
    filled_ = filled;
    if (busy_ || written_ == filled_) return;  // the running job picks it up
    busy_ = true;
  }
  // Queued after the lock is released, since Work() takes the same mutex. The captured pointer
  // keeps the strand alive until the job ends.
  disk_.Run([self = shared_from_this()] { self->Work(); });
}

void CacheAppendStrand::Drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_; });
}

void CacheAppendStrand::Then(std::function<void(CacheAppendStrand&)> job) {
  {
    std::lock_guard lock(mutex_);
    if (busy_) {
      then_ = std::move(job);
      return;
    }
  }
  // Not busy means nothing is left to write, so the job can be queued directly.
  disk_.Run([self = shared_from_this(), job = std::move(job)] { job(*self); });
}

void CacheAppendStrand::Work() {
  std::unique_lock lock(mutex_);
  while (written_ < filled_) {
    const std::uint8_t* from = body_ + written_;
    const std::uint64_t size = filled_ - written_;
    // Unlocked during the write so that Extend() need not wait for the disk; growth meanwhile is
    // seen by the next loop test.
    lock.unlock();
    Write(from, static_cast<std::size_t>(size));
    lock.lock();
    written_ += size;
  }
  busy_ = false;
  // Taken under the same lock that clears `busy_`; otherwise Then() could still see a busy strand
  // and leave a job nobody runs.
  std::function<void(CacheAppendStrand&)> then = std::move(then_);
  lock.unlock();
  idle_.notify_all();
  if (then) then(*this);  // `then` was set before the last bytes were seen: nothing follows
}

void CacheAppendStrand::Write(const std::uint8_t* bytes, std::size_t size) {
  if (writer_) {
    try {
      writer_->Append(std::span(bytes, size));
      crc_ = writer_->Crc();
      return;
    } catch (const std::exception& error) {
      Platform::Log::Warning(
          fmt::format("download of {} not stored in the cache: {}", url_, error.what()));
      writer_->Abort();
      writer_.reset();
    }
  }
  // `crc_` still covers only the pieces before a failed Append, so the failing piece is counted
  // here, once.
  crc_ = Platform::Crc32(bytes, size, crc_);
}

}  // namespace Engine::internal
