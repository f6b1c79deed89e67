// The state one real download shares between its handle and the transfer
// loop, and the inbox through which they talk.
//
// The handle lives on the main thread; the loop runs on the backend's worker
// thread (or inside Pump()). The request is fixed at creation; the byte
// counters are atomics the loop writes and the handle reads at any time; the
// result (done, error, bytes) travels through the inbox and is written into
// the state by the backend's Pump() on the main thread, so a handle's answers
// change only between frames.
// Thread-safety: as above; every DownloadInbox operation is thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/internal/real_download_buffers.h"

namespace Engine::internal {

struct DownloadRequest {
  std::string url{};
  bool cached = false;
  std::uint32_t version = 0;            // when cached
  std::optional<std::uint32_t> crc{};   // the configured CRC-32; part of a cached key
  bool checkCrc = false;                // the body must match `crc`
  std::optional<std::uint64_t> size{};  // the body's exact length, when known

  DownloadCache::Key CacheKey() const { return {url, version, crc}; }
};

struct DownloadState {
  explicit DownloadState(DownloadRequest r) : request(std::move(r)) {}
  ~DownloadState() {
    if (resume) resume->writer.Keep();  // never taken: leave it for the next attempt
  }
  DownloadState(const DownloadState&) = delete;
  DownloadState& operator=(const DownloadState&) = delete;

  const DownloadRequest request;

  // Written by the loop.
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::int64_t> expected{-1};  // the whole length; -1 while unknown
  // Written by the handle; the loop then drops the transfer and Pump() its result.
  std::atomic<bool> disposed{false};
  // The cache file the lookup prepared for a miss: the kept bytes of an
  // earlier attempt to resume from, or a new, empty file. Handed with the
  // fetch command to the loop, which takes it.
  std::optional<DownloadCache::Partial> resume;
  // The lookup could not make a cache file (and said so): none is tried again.
  bool storeRefused = false;

  // Main thread only. The byte counters as the last Pump() saw them: the
  // handle answers from these, so its progress, like everything else it
  // says, changes only between frames.
  std::uint64_t shownReceived = 0;
  std::int64_t shownExpected = -1;
  bool done = false;
  std::string error;
  // Shared with the bundle loaded from them: one copy of a download.
  std::shared_ptr<std::vector<std::uint8_t>> bytes;
};

// A finished transfer on its way from the loop to the main thread.
struct DownloadResult {
  std::shared_ptr<DownloadState> state;
  std::string error;  // empty on success
  std::vector<std::uint8_t> bytes;
};

// Commands from the main thread to the loop, results back, and the buffers
// that disposed handles hand back for later bodies.
class DownloadInbox {
 public:
  DownloadBufferPool buffers;

  struct Commands {
    std::vector<std::shared_ptr<DownloadState>> start;   // new downloads
    std::vector<std::shared_ptr<DownloadState>> fetch;   // cached misses: to the network
    std::vector<std::shared_ptr<DownloadState>> cancel;  // disposed handles
    bool empty() const { return start.empty() && fetch.empty() && cancel.empty(); }
  };

  // Called (under the inbox lock) after each new command; wakes the loop.
  void SetWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
  }
  // Refuses every later command and forgets the waker.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waker_ = nullptr;
  }

  void Start(std::shared_ptr<DownloadState> state) { Post(commands_.start, std::move(state)); }
  void Fetch(std::shared_ptr<DownloadState> state) { Post(commands_.fetch, std::move(state)); }
  void Cancel(std::shared_ptr<DownloadState> state) { Post(commands_.cancel, std::move(state)); }

  // The flags spare both sides the lock while there is nothing to take: the
  // main thread looks every frame, the loop on every pass.
  bool HasCommands() const { return hasCommands_.load(std::memory_order_acquire); }
  Commands TakeCommands() {
    if (!hasCommands_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(mutex_);
    hasCommands_.store(false, std::memory_order_relaxed);
    return std::exchange(commands_, {});
  }

  void Finish(DownloadResult result) {
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
    hasResults_.store(true, std::memory_order_release);
  }
  std::vector<DownloadResult> TakeResults() {
    if (!hasResults_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(mutex_);
    hasResults_.store(false, std::memory_order_relaxed);
    return std::exchange(results_, {});
  }

 private:
  void Post(std::vector<std::shared_ptr<DownloadState>>& into,
            std::shared_ptr<DownloadState> state) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    into.push_back(std::move(state));
    hasCommands_.store(true, std::memory_order_release);
    if (waker_) waker_();
  }

  std::mutex mutex_;
  std::atomic<bool> hasCommands_{false};
  std::atomic<bool> hasResults_{false};
  bool closed_ = false;
  std::function<void()> waker_;
  Commands commands_;
  std::vector<DownloadResult> results_;
};

}  // namespace Engine::internal
