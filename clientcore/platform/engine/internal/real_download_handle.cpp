#include "clientcore/platform/engine/internal/real_download_handle.h"

#include <algorithm>
#include <utility>

#include "clientcore/platform/engine/asset_bundle.h"

namespace Engine::internal {

float RealDownloadHandle::Progress() const {
  if (Succeeded()) return 1.0f;
  const std::int64_t expected = state_->shownExpected;
  if (expected <= 0) return 0.0f;
  const auto received = static_cast<double>(state_->shownReceived);
  return static_cast<float>(std::min(1.0, received / static_cast<double>(expected)));
}

const std::vector<std::uint8_t>& RealDownloadHandle::Bytes() {
  static const std::vector<std::uint8_t> kNone;
  return Succeeded() && state_->bytes ? *state_->bytes : kNone;
}

std::shared_ptr<AssetBundle> RealDownloadHandle::GetAssetBundle() {
  if (!Succeeded()) return nullptr;
  if (!bundleLoaded_) {
    bundleLoaded_ = true;
    // The bundle reads the handle's own bytes: no second copy.
    bundle_ = AssetBundle::LoadFromShared(state_->bytes);
  }
  return bundle_;
}

void RealDownloadHandle::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  state_->disposed.store(true);
  if (!state_->done) {
    inbox_->Cancel(state_);
    state_->done = true;
    state_->error = "download disposed";
  }
  bundle_.reset();
  // The buffer goes back to the pool unless a bundle the caller still holds
  // reads from it.
  if (auto bytes = std::exchange(state_->bytes, nullptr); bytes && bytes.use_count() == 1) {
    inbox_->buffers.Give(std::move(*bytes));
  }
}

}  // namespace Engine::internal
