// The real download backend: http, https and file URLs through libcurl's multi
// interface, with cached downloads kept in a DownloadCache.
//
// By default transfers run on one worker thread and the cache's disk work
// (lookups, new files, commits) on a few more, so a frame never waits for the
// network or the disk: Pump(), called by the engine at the start of every
// frame, hands what arrived since the last frame to the handles, so each
// handle's answers (done, error, bytes, progress) change only there. The
// kFramePump driver runs the same transfer loop and disk work inside Pump()
// instead, without waiting; it exists to measure the difference (see
// bench/downloads/).
//
// A plain download keeps the body in memory. A cached download is served from
// the cache without the network when the entry of (url, version, CRC when
// known) is there and whole (and matches the CRC-32 when it is checked); a hit
// that fails the check is evicted and downloaded once more. A miss streams
// the body to the key's partial file while it arrives; when the transfer
// ended well and size and CRC-32 check out over the whole body, the file is
// renamed into place and the url's other versions are removed. A transfer
// that breaks off (connection closed, stall, dispose, shutdown, a killed
// process) keeps its bytes when the server named the version (a strong ETag
// or Last-Modified): the next attempt asks only for the rest (Range with
// If-Range) and starts over when the server sends the whole body. The cache
// only ever speeds things up: when the disk refuses an entry, the download
// still succeeds with its checked bytes and a warning is logged.
//
// HTTPS asks for HTTP/2 in the TLS handshake; where the server agrees,
// transfers to one host share one connection.
//
// Errors (a handle's Error()):
//   "HTTP status 404"                              a final status of 300 or more
//   "CRC-32 mismatch: expected 0x0badf00d, got 0x12345678"   nothing is stored
//   "body of 2000 bytes where 2048 are expected"   the expected size differs
//   "body longer than the expected 2048 bytes: cut off"
//   "body longer than the limit of 1073741824 bytes: cut off"  see maxBodySize
//   "body shorter than announced: 100 of 2048 bytes"
//   "body cut short: the connection closed after 100 bytes"   (no length announced)
//   "transfer stalled: no data for 30 s"           see Settings::stallTimeout
//   "resume refused: the server sent \"bytes 5-9/10\" for bytes from 4"
//   "download disposed"                            Dispose() before the end
//   "redirect refused: only http and https may be followed (file:///x)"
//   libcurl's own text for connection, TLS and file failures.
// Redirects are followed to http and https only; TLS always verifies the
// peer's certificate and host name.
//
//   Engine::CurlDownloadBackend::Install({.stallTimeout = std::chrono::seconds(10)});
//   auto handle = Engine::Downloads::Download(
//       "https://cdn/ui.bundle", {.cacheVersion = 7, .crc = 0x1c291ca3, .checkCrc = true});
//   while (!handle->IsDone()) engine.Tick();     // Tick() pumps the backend
//   auto bundle = handle->GetAssetBundle();
//
// Thread-safety: create the backend, its handles and call Pump() on the main
// thread. Handles may outlive the backend; they then report the error
// "download backend shut down" if they had not finished.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"

namespace Engine {

class DownloadCache;

namespace internal {
class CurlTransferLoop;
class DownloadCacheWorkers;
class DownloadInbox;
struct DownloadRequest;
struct DownloadState;
}  // namespace internal

class CurlDownloadBackend final : public IDownloadBackend {
 public:
  enum class Driver {
    kWorkerThread,  // transfers advance on a worker thread (the default)
    kFramePump,     // transfers advance only inside Pump(), without waiting
  };

  // "WorkerThread" or "FramePump".
  static std::string_view DriverName(Driver driver) {
    return driver == Driver::kWorkerThread ? "WorkerThread" : "FramePump";
  }

  struct Settings {
    // The cache folder; empty means the default folder (see DefaultCacheFolder).
    std::filesystem::path cacheFolder{};
    // A transfer that receives no byte for this long fails. The clock starts
    // when the transfer is handed to libcurl.
    std::chrono::milliseconds stallTimeout{30'000};
    // A PEM file of extra certificate authorities trusted beside the system's.
    std::filesystem::path caFile{};
    long maxRedirects = 10;
    // A body without an expected size that grows past this is cut off.
    std::uint64_t maxBodySize = std::uint64_t{1} << 30;
    Driver driver = Driver::kWorkerThread;
  };

  // "<persistent data path>/DownloadCache" of the current engine.
  static std::filesystem::path DefaultCacheFolder();

  // Makes a backend and installs it in the current engine, which then pumps
  // it every frame; the backend is returned for its cache operations.
  static std::shared_ptr<CurlDownloadBackend> Install(Settings settings);

  // Opens the cache; when that fails, the error "download cache unavailable: "
  // and the reason is logged, and cached downloads come from the network,
  // checked but not stored.
  explicit CurlDownloadBackend(Settings settings);
  ~CurlDownloadBackend() override;
  CurlDownloadBackend(const CurlDownloadBackend&) = delete;
  CurlDownloadBackend& operator=(const CurlDownloadBackend&) = delete;

  std::unique_ptr<IDownloadHandle> Download(const std::string& url) override;
  std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t version,
                                                  std::optional<std::uint32_t> crc) override;
  std::unique_ptr<IDownloadHandle> Begin(const std::string& url,
                                         const DownloadOptions& options) override;
  CacheStatus QueryCache(const std::string& url, std::uint32_t version,
                         std::optional<std::uint32_t> crc) const override;
  void Pump() override;

  // Removes the cached versions of `url` other than (keepVersion, keepCrc),
  // with their kept partial bytes, and answers how many entries were removed.
  // A cached download does this by itself once it succeeded; this is for
  // clean-ups of the caller's own. Does file-system work on the calling thread.
  std::size_t ClearOtherVersions(const std::string& url, std::uint32_t keepVersion,
                                 std::optional<std::uint32_t> keepCrc = std::nullopt);

  const Settings& GetSettings() const { return settings_; }
  // The cache, or nullptr when it could not be opened.
  const DownloadCache* Cache() const { return cache_.get(); }

 private:
  std::unique_ptr<IDownloadHandle> Start(internal::DownloadRequest request);
  void Publish();

  Settings settings_;
  std::unique_ptr<DownloadCache> cache_;
  std::shared_ptr<internal::DownloadInbox> inbox_;
  std::unique_ptr<internal::DownloadCacheWorkers> disk_;
  std::unique_ptr<internal::CurlTransferLoop> loop_;
  std::jthread worker_;
  // Every download not yet seen finished: its progress is shown each frame,
  // and the shutdown ends it.
  std::vector<std::weak_ptr<internal::DownloadState>> unfinished_;
};

}  // namespace Engine
