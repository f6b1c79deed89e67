// DownloadManager: the one service through which game code downloads asset
// bundles and other files.
//
// It is an engine component on its own scene object "Download Manager", kept
// across scene loads, created on the first access to Instance(). Its whole
// set-up runs inside that access:
//   1. the download root and platform from the built-in "Urls" text, or from
//      the manual root (SetManualUrl, to be called before the first access);
//   2. the configuration ("BundleData", "BuildStates", "BMConfiger") from the
//      bundle file "BM.data" under a local root, else from the built-in texts.
// A manager whose set-up failed stays unconfigured for good: requests are
// parked and never started; queries answer from the parked list or nothing.
//
// Requests. StartDownload(url) files a request under the canonical absolute
// URL of `url` (relative requests resolve against the root). A request text
// is first made a URI reference the way web clients do (bytes a URI cannot
// hold, such as a blank or a non-ASCII letter, are percent-encoded), so
// "my bundle.assetBundle" is a request like any other; a text that still is
// no URI (a bad port, say) is refused with a logged error by StartDownload,
// and answers false or none to the queries. A bundle is
// requested as its name, "." and the bundle suffix; its parent chain is queued
// first, farthest first, each at its own configured priority, and the bundle
// starts only once every ancestor has finished. Waiting requests run in
// descending priority, first come first within one priority.
//
// Once per frame (OnFrame) the manager files finished downloads, restarts
// failed ones until `downloadRetryTime` retries are used (then logs
// "Download <url> failed for <n> times.\nError: <error>" and files the request
// as failed), and starts waiting requests, in list order, while fewer than
// `downloadThreadsCount` run. A request whose parents are not ready keeps its
// place; requests behind it may start first. Readiness is tracked as it
// changes (a request becomes ready when the last of its unfinished ancestors
// finishes), so a frame looks only at requests that are ready to start.
//
//   auto& manager = Client::DownloadManager::Instance();
//   manager.StartDownload("ui/main.assetBundle");
//   component.StartRoutine(manager.WaitDownload("ui/main.assetBundle"));
//   ... // frames pass
//   if (auto* www = manager.GetWWW("ui/main.assetBundle")) www->GetAssetBundle();
//
// Handles returned by GetWWW stay owned by the manager and live until
// DisposeWWW (or StopAll/StopDownload for running ones) of their URL.
// Thread-safety: engine main thread only; no locks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/build_platform.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data.h"
#include "clientcore/bundles/download_plan.h"
#include "clientcore/bundles/internal/request_list.h"
#include "clientcore/bundles/internal/string_map.h"
#include "clientcore/bundles/www_request.h"
#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/routine.h"

namespace Client {

class DownloadManager final : public Engine::Component {
 public:
  using WWWRequest = Client::WWWRequest;

  // The one manager; the first access (and the first after the manager's
  // object was destroyed) creates it and runs its whole set-up.
  static DownloadManager& Instance();

  // Sets the root that replaces the URL table for the next manager created;
  // path variables are expanded. "" restores the URL table. While a manager
  // lives, logs an error and changes nothing.
  static void SetManualUrl(std::string url);

  // Constructed by Instance() through the engine; game code uses Instance().
  DownloadManager() = default;

  // True once the bundle list, the build states and the settings are read.
  [[nodiscard]] bool ConfigLoaded() const;
  // The manager's own bundle records in list order, or none when the bundle
  // list has not been read.
  [[nodiscard]] std::optional<std::vector<const BundleData*>> BuiltBundles() const;

  // --- Requests ---------------------------------------------------------

  // Queues a request; -1 asks for the default priority (the bundle's
  // configured one, 0 for other files). A URL already waiting, running or
  // finished is left as it is, priority included.
  // Throws Platform::KeyNotFoundException when a bundle to queue has no build
  // state (parents queued before it stay queued). A text that is no URI even
  // once encoded is refused with a logged error.
  void StartDownload(std::string_view url, std::int32_t priority = -1);
  // Withdraws a waiting or running request; finished and failed ones stay.
  void StopDownload(std::string_view url);
  // Withdraws the request and forgets its result.
  void DisposeWWW(std::string_view url);
  // Withdraws every parked, waiting and running request.
  void StopAll();

  // --- Queries ------------------------------------------------------------

  // Known in any state (unconfigured: parked under exactly this text).
  [[nodiscard]] bool IsUrlRequested(std::string_view url);
  // Finished or failed for good.
  [[nodiscard]] bool IsLoaded(std::string_view url);
  // The handle of a finished request, or nullptr. For a bundle, the finished
  // ancestors load their bundles first.
  [[nodiscard]] Engine::IDownloadHandle* GetWWW(std::string_view url);
  // The error of a request that failed for good, or none.
  [[nodiscard]] std::optional<std::string> GetError(std::string_view url);

  // A routine that admits the request (once the manager is configured) and
  // ends when the URL is neither waiting nor running. Start it on a component:
  //   component.StartRoutine(manager.WaitDownload(url));
  Engine::Routine WaitDownload(std::string url);
  Engine::Routine WaitDownload(std::string url, std::int32_t priority);

  // Called in the frame step for each request filed as finished
  // (`succeeded`) or as failed for good, once the step has filed them all;
  // for tools that follow many downloads without polling every URL. The
  // handle stays the manager's: a listener may Dispose() a finished one to
  // free its bytes (the record stays filed, so children still start), and
  // may withdraw waiting or running requests, but must not DisposeWWW. An
  // empty function removes the listener.
  using FiledListener = std::function<void(const WWWRequest& request, bool succeeded)>;
  void SetFiledListener(FiledListener listener) { filedListener_ = std::move(listener); }

  // --- Progress and local bundles -----------------------------------------

  // The size-weighted progress, in [0, 1], of the bundle files named (file
  // names ending in "." + bundle suffix) together with all their ancestors;
  // 0 while unconfigured.
  [[nodiscard]] float ProgressOfBundles(std::span<const std::string> bundlefiles);
  // What fetching the named bundles (names without suffix) would transfer:
  // each with its parent chain, farthest first, each once, with its size and
  // what the download cache holds for it (see download_plan.h). Reads the
  // configuration and the cache only; downloads nothing. Empty while
  // unconfigured.
  [[nodiscard]] DownloadPlan PlanDownload(std::span<const std::string> bundleNames) const;

  // Whether the bundle list names the bundle; works as soon as the list is read.
  [[nodiscard]] bool HasAssetBundle(std::string_view bundleName) const;
  // The bundle loaded from the file <root>/<bundleName>.<suffix> of a local
  // root, or nullptr. A name that would leave the root (a ".." segment, an
  // absolute path) is refused with an error and never reaches the file system.
  [[nodiscard]] std::shared_ptr<Engine::AssetBundle> LoadAssetBundle(std::string_view bundleName);

  // --- Addressing (set once by the set-up) ----------------------------------

  BuildPlatform CurPlatform() const { return curPlatform; }
  // The root as a canonical absolute URI; none when the root set-up failed.
  const std::optional<std::string>& DownloadRootUrl() const { return downloadRootUrl; }
  // The root as configured followed by "/"; none before the root set-up.
  const std::optional<std::string>& DownloadRootPath() const { return _downloadRootPath; }

  // --- Configuration (read once by the set-up) ------------------------------

  // The download settings; nullptr until read.
  const BMConfiger* Configer() const { return bmConfiger ? &*bmConfiger : nullptr; }
  // Overrides the configured parallel limit (tools such as a command-line
  // fetcher); the next frame step starts downloads up to the new limit. Does
  // nothing while the settings are not read.
  void SetDownloadThreadsCount(std::int32_t count) {
    if (bmConfiger) bmConfiger->downloadThreadsCount = count;
  }
  // The build state of a configured bundle, or nullptr.
  [[nodiscard]] const BundleBuildState* BuildStateOf(std::string_view bundleName) const {
    const auto found = buildStatesDict.find(bundleName);
    return found == buildStatesDict.end() ? nullptr : found->second;
  }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  friend class DownloadManagerPeer;  // tests

  // A configured bundle and what the scheduler derives from it on first use
  // and keeps, since the configuration never changes once read: its
  // canonical URL and its parent chain.
  struct BundleEntry {
    explicit BundleEntry(const BundleData* data) : data(data) {}
    const BundleData* data;
    mutable std::optional<std::string> url;
    mutable bool chainWalked = false;
    // Ancestors, farthest first.
    mutable std::vector<const BundleEntry*> chain;
    // The parent name the walk could not find; logged at every walk.
    mutable std::optional<std::string> missingParent;
    // The bundles around a loop in the parent links ("a -> b -> a").
    mutable std::optional<std::string> cycle;
    // The bundles whose parent this is, and whether every ancestor has
    // finished (true from the start for a bundle without a listed parent).
    mutable std::vector<const BundleEntry*> children;
    mutable bool chainFinished = false;
    bool root = false;
    // Where the request filed under this bundle's own URL is (kWaiting,
    // kRunning, kFinished bits), so walking a chain needs no lookups.
    mutable std::uint8_t where = 0;
  };
  static constexpr std::uint8_t kWaiting = 1, kRunning = 2, kFinished = 4;
  // Sets or clears `bit` for the bundle whose own URL `request` is filed under.
  void Track(const WWWRequest& request, std::uint8_t bit, bool on) const {
    if (!request.filedUnderBundleUrl) return;
    std::uint8_t& where = EntryOf(*request.bundleData).where;
    where = on ? static_cast<std::uint8_t>(where | bit) : static_cast<std::uint8_t>(where & ~bit);
  }
  // A parent chain as a walk reports it; `cyclic` when the links loop, in
  // which case `ancestors` holds those found before the loop closed.
  struct ParentChain {
    const std::vector<const BundleEntry*>* ancestors;
    bool cyclic;
  };

  // Set-up.
  void initRootUrl();
  BuildPlatform getRuntimePlatform() const;
  void InitBundleData(const std::string& bmDataUrl);
  void InitBundleData();
  void ReadBundleList(std::string_view text);
  void ReadBuildStates(std::string_view text);
  [[nodiscard]] static std::optional<std::string> LoadText(std::string_view path);
  [[nodiscard]] static std::shared_ptr<Engine::AssetBundle> LoadAssetBundleImmediate(
      const std::string& fullPath);

  // Addressing. formatUrl throws Platform::FormatException for a text that is
  // no URI even once encoded; CanonicalUrl answers none for it instead.
  [[nodiscard]] std::string formatUrl(std::string_view urlstr) const;
  [[nodiscard]] std::optional<std::string> CanonicalUrl(std::string_view urlstr) const;
  [[nodiscard]] static bool isAbsoluteUrl(std::string_view url);
  [[nodiscard]] std::optional<std::string> FormatPath(std::string_view file) const;
  [[nodiscard]] bool isBundleUrl(std::string_view url) const;
  std::string_view stripBundleSuffix(std::string_view requestString) const;
  std::string BundleRequestString(std::string_view bundleName) const;
  const std::string& BundleUrl(const BundleEntry& entry) const;

  // Scheduling.
  void download(WWWRequest request);
  void addRequestToWaitingList(WWWRequest request);
  bool isInWaitingList(std::string_view url) const;
  bool isDownloadingWWW(std::string_view url) const;
  bool isInBeforeInitList(std::string_view url) const;
  // The parent chain of `bundle`, logging what the walk finds wrong; none
  // (with an error) while unconfigured.
  std::optional<ParentChain> getDependList(std::string_view bundle) const;
  ParentChain ChainOf(const BundleEntry& entry) const;
  void ResolveParentChain(const BundleEntry& entry) const;
  void WalkParentChain(const BundleEntry& entry) const;
  void ExtendParentChain(const BundleEntry& entry) const;
  // REQUIRES: `bundle` is a record of `bundles`.
  const BundleEntry& EntryOf(const BundleData& bundle) const {
    return bundleEntries_[static_cast<std::size_t>(&bundle - bundles->data())];
  }
  void prepareDependBundles(const BundleEntry& entry);
  void CollectResults();
  void StartWaitingRequests();
  // Readiness bookkeeping of the waiting list (see the file comment).
  void Admit(WWWRequest&& request);
  void MarkReady(internal::WaitingList::iterator waiting);
  void OnFinished(const WWWRequest& request);
  void SettleFrom(const BundleEntry& finished, bool markReady);
  void UnsettleFrom(const BundleEntry& forgotten);
  void LinkChildren();
  WWWRequest TakeWaiting(internal::WaitingList::iterator waiting);
  const BundleBuildState& RequireBuildState(std::string_view bundleName) const;
  void WithdrawConfigured(const std::string& canonicalUrl);

  static Engine::Routine WaitDownloadSteps(Engine::ComponentRef<DownloadManager> self,
                                           std::string url, std::int32_t priority);
  static Engine::Routine WaitDownloadOnManager(Engine::ComponentRef<DownloadManager> self,
                                               std::string url);

  std::optional<std::vector<BundleData>> bundles;
  std::optional<std::vector<BundleBuildState>> buildStates;
  std::optional<BMConfiger> bmConfiger;
  std::optional<BMUrls> bmUrl;
  std::optional<std::string> downloadRootUrl;
  std::optional<std::string> _downloadRootPath;
  BuildPlatform curPlatform = BuildPlatform::WebPlayer;
  // One entry per record of `bundles`, at the same index.
  std::vector<BundleEntry> bundleEntries_;
  // Keyed by the names held in `bundles` and `buildStates`, which never
  // change once read.
  internal::StringViewMap<const BundleEntry*> bundleDict;
  internal::StringViewMap<const BundleBuildState*> buildStatesDict;
  internal::StringMap<WWWRequest> processingRequest;
  internal::StringMap<WWWRequest> succeedRequest;
  internal::StringMap<WWWRequest> failedRequest;
  internal::WaitingList waitingRequests;
  internal::RequestList requestedBeforeInit;

  // The base relative requests resolve against: the root URL and "/", or the
  // root URL alone when the configured root had an empty path (its canonical
  // form gained the "/" already).
  std::string requestBase_;
  // Waiting requests that may start now, in list order: the list runs in
  // descending priority and admission order within one priority.
  using ReadyKey = std::pair<std::int64_t, std::uint64_t>;  // (-priority, admission)
  std::map<ReadyKey, internal::WaitingList::iterator> readyRequests_;
  std::uint64_t nextAdmission_ = 0;
  // Scratch stack of SettleFrom.
  std::vector<const BundleEntry*> settleScratch_;

  FiledListener filedListener_;

  // Scratch space of the frame step, kept to avoid allocating every frame.
  std::vector<internal::StringMap<WWWRequest>::iterator> finishedScratch_;
  std::vector<internal::StringMap<WWWRequest>::iterator> failedScratch_;
  std::vector<std::pair<const WWWRequest*, bool>> filedScratch_;
  std::vector<internal::StringMap<WWWRequest>::node_type> droppedScratch_;
};

}  // namespace Client
