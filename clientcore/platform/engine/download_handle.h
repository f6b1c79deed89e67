// The engine's download seam: handles for plain and cached downloads, and the
// backend that makes them.
//
// A handle is created running. Its answers are polled once per frame on the
// main thread: Error() (empty while there is none), IsDone(), Progress() in
// [0, 1]. Error and done are stable once set. Dispose() stops the transfer at
// once and frees its resources; a disposed handle stays safe to query.
//
// Backends: the real one moves bytes over http/https/file with an on-disk cache
// keyed by (url, version); a scripted one lets tests decide, frame by frame,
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
  // Advances transfers without blocking; called once per frame by the engine.
  virtual void Pump() {}
};

}  // namespace Engine
