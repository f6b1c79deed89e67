// ScriptedDownloadBackend: a deterministic download backend for tests, in
// which the test decides frame by frame when a transfer progresses, fails or
// finishes. No network, no clock, no threads.
//
// Every Download/DownloadCached call makes a transfer, seen by the test as a
// ScriptedTransfer (in creation order through Transfers(), or the latest one
// of a URL through Latest()). Changes the test asks for take effect at the
// next Pump(), that is at the start of the next Tick(), as a real transfer
// advances between frames:
//
//   auto backend = std::make_shared<Engine::ScriptedDownloadBackend>();
//   engine->SetDownloadBackend(backend);
//   ... manager.StartDownload("ui.assetBundle"); engine->Tick();   // starts it
//   backend->Latest(url).SetProgress(0.5f);
//   engine->Tick();          // the handle shows 0.5 from this frame on
//   backend->Latest(url).Finish(bundleBytes);
//   engine->Tick();          // done: the manager files it in this frame
//
// Plans run transfers without a hand on each: SetPlans(url, {...}) gives the
// transfers of a URL made from then on one plan each, in turn (the last plan
// repeats); SetDefaultPlan covers every other URL. A plan ends its transfer at
// its `frames`-th Pump, with `error` or, when that is empty, with `bytes`;
// progress rises evenly until then. Transfers without a plan wait for the
// test.
//
// Handles: done and error are stable once set; Bytes() and GetAssetBundle()
// answer only when done without error (the bundle is loaded from the bytes on
// the first request, then the same one again); Dispose() (and destroying the
// handle) stops the transfer at once: queued changes are dropped and the
// transfer tests IsDisposed(). The options of a transfer (cache version, CRC,
// expected size) are recorded, not checked. The cache holds what the test puts
// there with SetCacheStatus() and is only seen by QueryCache(); downloads never
// consult it. Thread-safety: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"

namespace Engine {

namespace internal {
struct ScriptedState;
}

struct ScriptedPlan {
  // Ends the transfer at this many Pump() calls after its creation (at least 1).
  int frames = 1;
  // The failure to end with; empty for success.
  std::string error;
  // The bytes of a success.
  std::vector<std::uint8_t> bytes;

  static ScriptedPlan Succeed(int frames, std::vector<std::uint8_t> bytes) {
    return {frames, "", std::move(bytes)};
  }
  static ScriptedPlan Fail(int frames, std::string error) { return {frames, std::move(error), {}}; }
};

// The test's side of one transfer; a cheap shared reference.
class ScriptedTransfer {
 public:
  const std::string& Url() const;
  bool IsCached() const;
  std::uint32_t Version() const;
  // The configured CRC-32, checked or not.
  std::optional<std::uint32_t> Crc() const;
  // Whether the caller asked for the CRC-32 to be checked.
  bool ChecksCrc() const;
  std::optional<std::uint64_t> ExpectedSize() const;
  // 0 for the first transfer the backend made, then 1, 2, ...
  std::size_t Serial() const;

  // What the handle shows now.
  float Progress() const;
  bool IsDone() const;
  const std::string& Error() const;
  bool IsDisposed() const;
  // Neither done nor disposed.
  bool IsRunning() const;

  // Queued for the next Pump(), in call order; dropped when the transfer is
  // done or disposed by then.
  void SetProgress(float progress);  // clamped to [0, 1]
  void Finish(std::vector<std::uint8_t> bytes = {});
  void Fail(std::string error);

 private:
  friend class ScriptedDownloadBackend;
  explicit ScriptedTransfer(std::shared_ptr<internal::ScriptedState> state)
      : state_(std::move(state)) {}
  std::shared_ptr<internal::ScriptedState> state_;
};

class ScriptedDownloadBackend final : public IDownloadBackend {
 public:
  ScriptedDownloadBackend();
  ~ScriptedDownloadBackend() override;

  std::unique_ptr<IDownloadHandle> Download(const std::string& url) override;
  std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t version,
                                                  std::optional<std::uint32_t> crc) override;
  std::unique_ptr<IDownloadHandle> Begin(const std::string& url,
                                         const DownloadOptions& options) override;
  CacheStatus QueryCache(const std::string& url, std::uint32_t version,
                         std::optional<std::uint32_t> crc) const override;
  // What QueryCache answers for that key from now on.
  void SetCacheStatus(const std::string& url, std::uint32_t version,
                      std::optional<std::uint32_t> crc, CacheStatus status);
  // Applies the queued changes and advances the plans, transfer by transfer
  // in creation order.
  void Pump() override;

  void SetPlans(std::string url, std::vector<ScriptedPlan> plans);
  void SetDefaultPlan(std::optional<ScriptedPlan> plan);

  // Every transfer made so far, in creation order.
  std::vector<ScriptedTransfer> Transfers() const;
  // The latest transfer of `url`. Throws std::out_of_range when there is none.
  ScriptedTransfer Latest(std::string_view url) const;
  // How many transfers of `url` were made.
  std::size_t TransferCount(std::string_view url) const;
  // The URLs of the running transfers, in creation order.
  std::vector<std::string> RunningUrls() const;
  std::size_t PumpCount() const { return pumps_; }

 private:
  static std::string CacheKey(const std::string& url, std::uint32_t version,
                              std::optional<std::uint32_t> crc);
  std::optional<ScriptedPlan> NextPlan(const std::string& url);

  struct PlanList {
    std::vector<ScriptedPlan> plans;
    std::size_t used = 0;
  };
  std::vector<std::shared_ptr<internal::ScriptedState>> transfers_;
  std::unordered_map<std::string, PlanList> plans_;
  std::optional<ScriptedPlan> defaultPlan_;
  std::unordered_map<std::string, CacheStatus> cache_;
  std::size_t pumps_ = 0;
};

}  // namespace Engine
