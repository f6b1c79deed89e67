/*
 * Carries downloads from the main thread to a libcurl transfer loop and back. Start puts a shared
 * state into the inbox and gives the caller a handle on that same state; the loop, run by the
 * worker thread or by Pump, takes up the inbox's requests and leaves results there. Publish then
 * moves those results into the states, so what a handle shows changes on the pumping thread and
 * not while the loop runs.
 */
#include "clientcore/platform/engine/curl_download_backend.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/internal/curl_transfer_loop.h"
#include "clientcore/platform/engine/internal/download_cache_workers.h"
#include "clientcore/platform/engine/internal/real_download_handle.h"
#include "clientcore/platform/engine/internal/real_download_state.h"
#include "clientcore/platform/log.h"

namespace Engine {
namespace {

// How long the worker waits in one pass when nothing happens; a new command
// wakes it at once.
constexpr std::chrono::milliseconds kWorkerIdleWait{1000};
// Threads for the cache's disk work: several file creations at once.
constexpr std::size_t kDiskThreads = 4;

// libcurl's global state is set up once per process, before the first handle.
void InitialiseLibcurl() {
  // A function-local static is initialised once, even when threads race for it. The result is
  // kept, so after a failed set-up every later backend throws as well instead of trying again.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) {
    throw std::runtime_error(fmt::format("libcurl: {}", curl_easy_strerror(result)));
  }
}

}  // namespace

std::filesystem::path CurlDownloadBackend::DefaultCacheFolder() {
  return std::filesystem::path(Application::PersistentDataPath()) / "DownloadCache";
}

std::shared_ptr<CurlDownloadBackend> CurlDownloadBackend::Install(Settings settings) {
  auto backend = std::make_shared<CurlDownloadBackend>(std::move(settings));
  HeadlessEngine::Current().SetDownloadBackend(backend);
  return backend;
}

// The order matters: the loop is handed the cache, the inbox and the disk workers, so these exist
// first, and the worker thread starts last, when all it touches is in place.
CurlDownloadBackend::CurlDownloadBackend(Settings settings)
    : settings_(std::move(settings)), inbox_(std::make_shared<internal::DownloadInbox>()) {
  InitialiseLibcurl();
  // Filled in here so that GetSettings() names the folder really used.
  if (settings_.cacheFolder.empty()) settings_.cacheFolder = DefaultCacheFolder();
  try {
    cache_ = DownloadCache::Open(settings_.cacheFolder);
  } catch (const std::exception& error) {
    Platform::Log::Error(fmt::format("download cache unavailable: {}", error.what()));
  }
  const bool threaded = settings_.driver == Driver::kWorkerThread;
  disk_ = std::make_unique<internal::DownloadCacheWorkers>(threaded ? kDiskThreads : 0);
  loop_ = std::make_unique<internal::CurlTransferLoop>(settings_, cache_.get(), *inbox_, *disk_);
  if (threaded) {
    inbox_->SetWaker([loop = loop_.get()] { loop->Wake(); });
    worker_ = std::jthread([loop = loop_.get()](std::stop_token stop) {
      while (!stop.stop_requested()) loop->RunOnce(kWorkerIdleWait);
    });
  }
}

// Takes the parts down so that nothing runs while its data goes away: the inbox closes, the worker
// ends, the loop shuts down, the disk work finishes, and only then are the remaining handles
// settled.
CurlDownloadBackend::~CurlDownloadBackend() {
  inbox_->Close();
  if (worker_.joinable()) {
    // Stop is requested before the wake-up. The other way round, the worker could wake, see no
    // stop request and wait again for up to kWorkerIdleWait.
    worker_.request_stop();
    loop_->Wake();
    worker_.join();
  }
  loop_->Shutdown();
  disk_.reset();  // finishes the lookups and commits under way
  // Results already in the inbox are handed out first, so only downloads still open after this get
  // the shut-down error.
  Publish();
  for (const auto& weak : unfinished_) {
    if (auto state = weak.lock(); state && !state->done) {
      state->done = true;
      state->error = "download backend shut down";
    }
  }
}

std::unique_ptr<IDownloadHandle> CurlDownloadBackend::Download(const std::string& url) {
  return Begin(url, {});
}

std::unique_ptr<IDownloadHandle> CurlDownloadBackend::DownloadCached(
    const std::string& url, std::uint32_t version, std::optional<std::uint32_t> crc) {
  // A CRC given here is always checked. Begin can also take one as a mere part of the cache key,
  // with checkCrc left false.
  return Begin(url, {.cacheVersion = version, .crc = crc, .checkCrc = crc.has_value()});
}

std::unique_ptr<IDownloadHandle> CurlDownloadBackend::Begin(const std::string& url,
                                                            const DownloadOptions& options) {
  // Version 0 is a valid version, so `cached` tells it apart from no version at all. Asking for a
  // check without giving a CRC turns the check off.
  return Start({.url = url,
                .cached = options.cacheVersion.has_value(),
                .version = options.cacheVersion.value_or(0),
                .crc = options.crc,
                .checkCrc = options.checkCrc && options.crc.has_value(),
                .size = options.size});
}

CacheStatus CurlDownloadBackend::QueryCache(const std::string& url, std::uint32_t version,
                                            std::optional<std::uint32_t> crc) const {
  return cache_ ? cache_->Query({url, version, crc}) : CacheStatus{};
}

std::unique_ptr<IDownloadHandle> CurlDownloadBackend::Start(internal::DownloadRequest request) {
  auto state = std::make_shared<internal::DownloadState>(std::move(request));
  inbox_->Start(state);
  // Held weakly, so this list does not keep the body of a download in memory after its handle is
  // dropped.
  unfinished_.push_back(state);
  return std::make_unique<internal::RealDownloadHandle>(std::move(state), inbox_);
}

void CurlDownloadBackend::Pump() {
  // The loop runs before Publish, so what it finishes in this pass reaches the handles in the same
  // frame.
  if (settings_.driver == Driver::kFramePump) loop_->RunOnce(std::chrono::milliseconds(0));
  Publish();
}

void CurlDownloadBackend::Publish() {
  for (internal::DownloadResult& result : inbox_->TakeResults()) {
    internal::DownloadState& state = *result.state;
    // A disposed handle has given its final answer; a late result must not overwrite it.
    if (state.disposed.load()) continue;
    state.error = std::move(result.error);
    state.bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(result.bytes));
    state.done = true;
  }
  // Every answer of a handle, progress included, changes here and only here.
  std::erase_if(unfinished_, [](const std::weak_ptr<internal::DownloadState>& weak) {
    const auto state = weak.lock();
    if (!state || state->done) return true;
    // Relaxed loads suffice because the counters are only shown as progress and guard no other
    // data.
    state->shownExpected = state->expected.load(std::memory_order_relaxed);
    state->shownReceived = state->received.load(std::memory_order_relaxed);
    return false;
  });
}

std::size_t CurlDownloadBackend::ClearOtherVersions(const std::string& url,
                                                    std::uint32_t keepVersion,
                                                    std::optional<std::uint32_t> keepCrc) {
  return cache_ ? cache_->ClearOtherVersions({url, keepVersion, keepCrc}) : 0;
}

}  // namespace Engine
