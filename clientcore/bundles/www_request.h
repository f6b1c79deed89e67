// WWWRequest: one download request of the DownloadManager and the handle of
// its current transfer.
//
// `requestString` is the request as the caller wrote it (for a parent bundle
// queued on a child's behalf: its name, "." and the bundle suffix); `url` is
// the canonical absolute URL under which the manager files it. A bundle
// request carries its bundle record and build state (records owned by the
// manager, which outlives its requests). The record owns its handle: a handle
// replaced by a retry, or of a dropped record, is released.
// Thread-safety: engine main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data.h"
#include "clientcore/platform/engine/download_handle.h"

namespace Client {

class WWWRequest {
 public:
  // Starts a new transfer: counts the try, then makes a cached download keyed
  // by the build state's version and CRC (the CRC checked when
  // `settings.useCRC`) when `settings.useCache` is on and the request has a
  // build state, else a plain download. A known size (0 or more) is passed
  // on: a body of another length fails like any other error. The new handle
  // replaces the previous one.
  void CreatWWW(const BMConfiger& settings);

  std::string requestString;
  std::string url;
  // How many handles have been made for the request.
  std::int32_t triedTimes = 0;
  // Larger starts earlier; -1 asks for the default.
  std::int32_t priority = 0;
  const BundleData* bundleData = nullptr;
  const BundleBuildState* bundleBuildState = nullptr;
  std::unique_ptr<Engine::IDownloadHandle> www;

  // The manager's bookkeeping: the admission number, which orders waiting
  // requests of one priority, and whether `url` is its bundle's own URL.
  std::uint64_t admission = 0;
  bool filedUnderBundleUrl = false;
};

}  // namespace Client
