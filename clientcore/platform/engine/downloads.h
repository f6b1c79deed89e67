// Downloads through the current engine's download backend.
//
// The engine owns one backend (HeadlessEngine::SetDownloadBackend) and pumps
// it at the start of every frame. Until one is installed, every handle comes
// back done with the error "No download backend is installed in the engine.",
// so a missing set-up shows as a clear download failure.
//
//   auto handle = Engine::Downloads::Download(
//       url, {.cacheVersion = 3, .crc = crc, .checkCrc = true, .size = 2048});
//   ... // Tick() until handle->IsDone()
//
// Thread-safety: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "clientcore/platform/engine/download_handle.h"

namespace Engine {

// The error text of handles made while no backend is installed.
inline constexpr const char* kNoDownloadBackendError =
    "No download backend is installed in the engine.";

namespace Downloads {
std::unique_ptr<IDownloadHandle> Download(const std::string& url);
std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t version,
                                                std::optional<std::uint32_t> crc);
std::unique_ptr<IDownloadHandle> Download(const std::string& url, const DownloadOptions& options);
CacheStatus QueryCache(const std::string& url, std::uint32_t version,
                       std::optional<std::uint32_t> crc);
}  // namespace Downloads

// The backend used while none is installed: every handle fails at once.
class MissingDownloadBackend final : public IDownloadBackend {
 public:
  std::unique_ptr<IDownloadHandle> Download(const std::string& url) override;
  std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t version,
                                                  std::optional<std::uint32_t> crc) override;
};

}  // namespace Engine
