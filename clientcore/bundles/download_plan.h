// DownloadPlan: what fetching a set of bundles would transfer, worked out
// before anything is downloaded (DownloadManager::PlanDownload), so a client
// can ask the player "download 120 MB?" first.
//
// It lists the requested bundles with their parent chains, farthest ancestor
// first and each bundle once, in the order a fetch would queue them, with the
// size of each from its build state and what the download cache holds for
// it: a complete entry (nothing to transfer), a partial one that a download
// resumes (the rest to transfer), or nothing.
//
//   const DownloadPlan plan = manager.PlanDownload(std::vector<std::string>{"ui"});
//   // plan.bundles: base (cached), ui (to download); plan.bytesToDownload: ui's size
//
// Thread-safety: plain data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"

namespace Client {

struct PlannedBundle {
  std::string name;
  // The size in the build state; -1 when the build state does not know it.
  std::int64_t size = -1;
  // The cache entry under the bundle's version and CRC (kNone when the
  // configuration downloads without the cache).
  Engine::CacheStatus cache{};
  // The bytes a fetch would transfer: 0 for a complete entry, the size less
  // the bytes kept for a partial one, the size otherwise (0 when unknown).
  std::int64_t bytesToDownload = 0;
};

struct PlanProblem {
  std::string name;
  // "not in the bundle list", "no build state for <name>", "its parent links loop"
  std::string reason;
};

struct DownloadPlan {
  std::vector<PlannedBundle> bundles;
  // Requested bundles that a fetch would refuse; they are not in `bundles`.
  std::vector<PlanProblem> problems;
  std::int64_t bytesToDownload = 0;
};

}  // namespace Client
