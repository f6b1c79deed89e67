// The handle of a download made by CurlDownloadBackend.
//
// Its answers come from the shared DownloadState as the backend's last Pump()
// published them: done, error, bytes, and the byte counters for progress. GetAssetBundle() loads
// the bundle from the bytes on its first call and answers the same bundle afterwards; the bundle
// reads the handle's bytes (one copy in memory). Dispose() (also run by the destructor) cancels the
// transfer, drops the bundle reference, hands the bytes back to the buffer
// pool unless a bundle still reads them, and leaves a handle that had not finished done
// with the error "download disposed".
// Thread-safety: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"
#include "clientcore/platform/engine/internal/real_download_state.h"

namespace Engine::internal {

class RealDownloadHandle final : public IDownloadHandle {
 public:
  RealDownloadHandle(std::shared_ptr<DownloadState> state, std::shared_ptr<DownloadInbox> inbox)
      : state_(std::move(state)), inbox_(std::move(inbox)) {}
  ~RealDownloadHandle() override { Dispose(); }
  RealDownloadHandle(const RealDownloadHandle&) = delete;
  RealDownloadHandle& operator=(const RealDownloadHandle&) = delete;

  const std::string& Url() const override { return state_->request.url; }
  const std::string& Error() const override { return state_->error; }
  bool IsDone() const override { return state_->done; }
  float Progress() const override;
  const std::vector<std::uint8_t>& Bytes() override;
  std::shared_ptr<AssetBundle> GetAssetBundle() override;
  void Dispose() override;

 private:
  bool Succeeded() const { return state_->done && state_->error.empty() && !disposed_; }

  std::shared_ptr<DownloadState> state_;
  std::shared_ptr<DownloadInbox> inbox_;
  std::shared_ptr<AssetBundle> bundle_;
  bool bundleLoaded_ = false;
  bool disposed_ = false;
};

}  // namespace Engine::internal
