// The engine's download seam: handles for plain and cached downloads, and the
// backend that makes them.
//
// A handle is created running. Its answers are polled once per frame on the
// main thread: Error() (empty while there is none), IsDone(), Progress() in
// [0, 1]. Error and done are stable once set. Dispose() stops the transfer at
// once and frees its resources; a disposed handle stays safe to query.
//
// Backends: the real one moves bytes over http/https/file with an on-disk cache
// keyed by (url, version, CRC-32 when known); a scripted one lets tests decide, frame by frame,
// when a transfer progresses, fails or finishes. The engine calls Pump() on the
// installed backend at the start of every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class AssetBundle;

// What the caller knows of a download before it starts. Every member may stay
// empty: `{}` asks for a plain download of whatever the server sends.
struct DownloadOptions {
  // Set: a cached download under this version. The cache entry of (url,
  // version, crc when given) serves it when present; else the body is fetched
  // and stored under that key.
  std::optional<std::uint32_t> cacheVersion{};
  // The content's CRC-32 as configured. Part of a cached download's key even
  // when it is not checked, so a version number reused for other content never
  // meets the bytes of the old one.
  std::optional<std::uint32_t> crc{};
  // The body must match `crc` (ignored without one).
  bool checkCrc = false;
  // The body's exact length. A body of any other length fails; one that grows
  // past it is cut off at once instead of filling memory.
  std::optional<std::uint64_t> size{};
};

// What the download cache holds for one key, found without the network.
struct CacheStatus {
  enum class State {
    kNone,      // nothing
    kPartial,   // a transfer that broke off; the next download resumes it
    kComplete,  // an entry whose header and length check out
  };
  State state = State::kNone;
  // kComplete: the payload's length; kPartial: the bytes kept; kNone: 0.
  std::uint64_t bytes = 0;

  friend bool operator==(const CacheStatus&, const CacheStatus&) = default;
};

class IDownloadHandle {
 public:
  virtual ~IDownloadHandle() = default;

  virtual const std::string& Url() const = 0;
  // The error text; empty while there is no error.
  virtual const std::string& Error() const = 0;
  // True once the transfer has ended, successfully or not.
  virtual bool IsDone() const = 0;
  // Bytes received over the announced length; 0 while the length is unknown.
  virtual float Progress() const = 0;
  // The downloaded bytes. REQUIRES: IsDone() and Error().empty(); else empty.
  virtual const std::vector<std::uint8_t>& Bytes() = 0;
  // The bundle loaded from the downloaded bytes on the first request, then the
  // same bundle again; nullptr when not done, failed, or the bytes are no bundle.
  virtual std::shared_ptr<AssetBundle> GetAssetBundle() = 0;
  virtual void Dispose() = 0;
};

class IDownloadBackend {
 public:
  virtual ~IDownloadBackend() = default;

  // A plain download of `url` into memory.
  virtual std::unique_ptr<IDownloadHandle> Download(const std::string& url) = 0;
  // A download served from the cache when (url, version) is there, else from
  // the network and then stored; when `crc` is given the bytes must match it.
  virtual std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url,
                                                          std::uint32_t version,
                                                          std::optional<std::uint32_t> crc) = 0;
  // A download with what the caller knows of it (see DownloadOptions). The
  // default hands it to Download or DownloadCached, which can use neither the
  // size nor an unchecked CRC; the engine's own backends use all of it.
  virtual std::unique_ptr<IDownloadHandle> Begin(const std::string& url,
                                                 const DownloadOptions& options) {
    if (!options.cacheVersion) return Download(url);
    return DownloadCached(url, *options.cacheVersion,
                          options.checkCrc ? options.crc : std::nullopt);
  }
  // What the cache holds for the key (url, version, crc when given), from the
  // disk on the calling thread (a header read, no payload read). Complete
  // entries still check their CRC-32 when a download reads them. The default:
  // nothing (a backend without a cache).
  virtual CacheStatus QueryCache(const std::string& url, std::uint32_t version,
                                 std::optional<std::uint32_t> crc) const {
    (void)url, (void)version, (void)crc;
    return {};
  }
  // Advances transfers without blocking; called once per frame by the engine.
  virtual void Pump() {}
};

}  // namespace Engine
