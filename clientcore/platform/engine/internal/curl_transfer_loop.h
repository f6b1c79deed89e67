// The transfer loop behind CurlDownloadBackend: one libcurl multi handle that
// takes commands from a DownloadInbox, moves bytes, checks them, and posts
// each result back to the inbox.
//
// RunOnce() does one pass: it starts and cancels what the inbox asks for,
// lets libcurl advance every transfer, finishes the transfers libcurl reports
// done, and fails the ones that stalled; then it waits up to `wait` for
// network activity or a Wake(). Disk work of cached downloads (looking up an
// entry, preparing the file of a miss or the kept bytes to resume from,
// writing a body as it arrives, checking and committing a finished one) goes
// to the DownloadCacheWorkers; a lookup that misses comes back through the
// inbox as a fetch with its prepared file.
// Thread-safety: RunOnce() and Shutdown() run on one thread at a time (the
// worker, or the main thread in Pump()); Wake() may be called from any thread
// until the loop is destroyed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/internal/download_cache_workers.h"
#include "clientcore/platform/engine/internal/real_download_state.h"

namespace Engine::internal {

class CurlTransfer;

class CurlTransferLoop {
 public:
  // `cache` may be nullptr: cached downloads then come from the network,
  // checked but not stored.
  // REQUIRES: `settings`, `cache`, `inbox` and `disk` outlive the loop.
  CurlTransferLoop(const CurlDownloadBackend::Settings& settings, const DownloadCache* cache,
                   DownloadInbox& inbox, DownloadCacheWorkers& disk);
  ~CurlTransferLoop();
  CurlTransferLoop(const CurlTransferLoop&) = delete;
  CurlTransferLoop& operator=(const CurlTransferLoop&) = delete;

  void RunOnce(std::chrono::milliseconds wait);
  void Wake();
  // Drops every running transfer (their temporary files go); posts nothing.
  void Shutdown();

 private:
  using Clock = std::chrono::steady_clock;

  bool SpinForWork();
  void TakeCommands();
  void LookUp(std::shared_ptr<DownloadState> state);
  void StartTransfer(std::shared_ptr<DownloadState> state);
  void CollectFinished();
  void Commit(CurlTransfer& transfer);
  void FailStalled(Clock::time_point now);
  void Finish(CurlTransfer& transfer, std::string error);
  void Remove(CurlTransfer& transfer);

  const CurlDownloadBackend::Settings& settings_;
  const DownloadCache* cache_;
  DownloadInbox& inbox_;
  DownloadCacheWorkers& disk_;
  CURLM* multi_;
  std::unordered_map<const DownloadState*, std::unique_ptr<CurlTransfer>> running_;
  std::vector<CURL*> idleEasyHandles_;
  Clock::time_point nextStallCheck_{};
};

}  // namespace Engine::internal
