/*
 * Forwards each download call to the backend of the current engine and supplies the fallback
 * backend, whose handles have failed before the caller sees them. The engine is looked up on every
 * call, so a newly installed backend serves the next download. The fallback overrides just the two
 * basic calls: the inherited Begin() ends in one of them, and the inherited QueryCache() reports
 * nothing cached.
 */
#include "clientcore/platform/engine/downloads.h"

#include <utility>
#include <vector>

#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/headless_engine.h"

namespace Engine {

namespace {

// A handle that is done from the start, with an error.
class FailedDownloadHandle final : public IDownloadHandle {
 public:
  // The error must not be empty, since callers take an empty text for success.
  FailedDownloadHandle(std::string url, std::string error)
      : url_(std::move(url)), error_(std::move(error)) {}
  const std::string& Url() const override { return url_; }
  const std::string& Error() const override { return error_; }
  bool IsDone() const override { return true; }
  float Progress() const override { return 0; }
  // Bytes() returns a reference, so an empty vector is kept as a member for it to refer to.
  const std::vector<std::uint8_t>& Bytes() override { return bytes_; }
  std::shared_ptr<AssetBundle> GetAssetBundle() override { return nullptr; }
  void Dispose() override {}

 private:
  std::string url_;
  std::string error_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<IDownloadHandle> MissingDownloadBackend::Download(const std::string& url) {
  return std::make_unique<FailedDownloadHandle>(url, kNoDownloadBackendError);
}

std::unique_ptr<IDownloadHandle> MissingDownloadBackend::DownloadCached(
    const std::string& url, std::uint32_t, std::optional<std::uint32_t>) {
  // Version and CRC play no part, as the result is the same failure.
  return Download(url);
}

namespace Downloads {
std::unique_ptr<IDownloadHandle> Download(const std::string& url) {
  return HeadlessEngine::Current().DownloadBackend().Download(url);
}
std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t version,
                                                std::optional<std::uint32_t> crc) {
  return HeadlessEngine::Current().DownloadBackend().DownloadCached(url, version, crc);
}
std::unique_ptr<IDownloadHandle> Download(const std::string& url, const DownloadOptions& options) {
  // Begin() chooses between a plain and a cached download by whether cacheVersion is set.
  return HeadlessEngine::Current().DownloadBackend().Begin(url, options);
}
CacheStatus QueryCache(const std::string& url, std::uint32_t version,
                       std::optional<std::uint32_t> crc) {
  return HeadlessEngine::Current().DownloadBackend().QueryCache(url, version, crc);
}
}  // namespace Downloads

}  // namespace Engine
