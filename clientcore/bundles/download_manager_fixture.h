// Test fixture of the download manager: a fresh engine per test, a captured
// log, configuration texts built from a compact bundle table, and the
// engine's scripted download backend, on which the test decides frame by
// frame when each transfer progresses, fails or finishes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scripted_download_backend.h"
#include "clientcore/platform/json_mapper.h"
#include "clientcore/platform/log.h"

namespace Client {

// Reaches the manager's private addressing and chain operations.
class DownloadManagerPeer {
 public:
  explicit DownloadManagerPeer(DownloadManager& manager) : manager_(manager) {}
  std::string formatUrl(std::string_view url) const { return manager_.formatUrl(url); }
  std::optional<std::string> FormatPath(std::string_view file) const {
    return manager_.FormatPath(file);
  }
  bool isBundleUrl(std::string_view url) const { return manager_.isBundleUrl(url); }
  std::string stripBundleSuffix(std::string_view request) const {
    return std::string(manager_.stripBundleSuffix(request));
  }
  // The names of the parent chain, farthest first; none while unconfigured.
  std::optional<std::vector<std::string>> getDependList(std::string_view bundle) const {
    const auto chain = manager_.getDependList(bundle);
    if (!chain) return std::nullopt;
    std::vector<std::string> names;
    for (const auto* ancestor : *chain->ancestors) names.push_back(ancestor->data->name);
    return names;
  }
  // Waiting URLs in list order.
  std::vector<std::string> WaitingUrls() const {
    std::vector<std::string> urls;
    for (const auto& request : manager_.waitingRequests) urls.push_back(request.url);
    return urls;
  }
  std::optional<std::int32_t> WaitingPriority(std::string_view url) const {
    const auto found = manager_.waitingRequests.Find(url);
    if (found == manager_.waitingRequests.end()) return std::nullopt;
    return found->priority;
  }

 private:
  DownloadManager& manager_;
};

namespace testing_support {

// The engine's scripted backend, seen through handles that also count how
// often the manager asks each URL's handle for its bundle.
class CountingBackend final : public Engine::IDownloadBackend {
 public:
  explicit CountingBackend(std::shared_ptr<Engine::ScriptedDownloadBackend> scripted)
      : scripted_(std::move(scripted)) {}

  std::unique_ptr<Engine::IDownloadHandle> Download(const std::string& url) override {
    return std::make_unique<Handle>(scripted_->Download(url), bundleRequests_[url]);
  }
  std::unique_ptr<Engine::IDownloadHandle> DownloadCached(
      const std::string& url, std::uint32_t version, std::optional<std::uint32_t> crc) override {
    return std::make_unique<Handle>(scripted_->DownloadCached(url, version, crc),
                                    bundleRequests_[url]);
  }
  std::unique_ptr<Engine::IDownloadHandle> Begin(const std::string& url,
                                                 const Engine::DownloadOptions& options) override {
    return std::make_unique<Handle>(scripted_->Begin(url, options), bundleRequests_[url]);
  }
  Engine::CacheStatus QueryCache(const std::string& url, std::uint32_t version,
                                 std::optional<std::uint32_t> crc) const override {
    return scripted_->QueryCache(url, version, crc);
  }
  void Pump() override { scripted_->Pump(); }

  int BundleRequests(const std::string& url) const {
    const auto found = bundleRequests_.find(url);
    return found == bundleRequests_.end() ? 0 : found->second;
  }

 private:
  class Handle final : public Engine::IDownloadHandle {
   public:
    Handle(std::unique_ptr<Engine::IDownloadHandle> inner, int& bundleRequests)
        : inner_(std::move(inner)), bundleRequests_(bundleRequests) {}
    const std::string& Url() const override { return inner_->Url(); }
    const std::string& Error() const override { return inner_->Error(); }
    bool IsDone() const override { return inner_->IsDone(); }
    float Progress() const override { return inner_->Progress(); }
    const std::vector<std::uint8_t>& Bytes() override { return inner_->Bytes(); }
    std::shared_ptr<Engine::AssetBundle> GetAssetBundle() override {
      ++bundleRequests_;
      return inner_->GetAssetBundle();
    }
    void Dispose() override { inner_->Dispose(); }

   private:
    std::unique_ptr<Engine::IDownloadHandle> inner_;
    int& bundleRequests_;
  };

  std::shared_ptr<Engine::ScriptedDownloadBackend> scripted_;
  // Node-based: the counters handed to handles never move.
  std::unordered_map<std::string, int> bundleRequests_;
};

// A row of the bundle table: name, parent, priority; the build state gets a
// version, a CRC and a size of its own.
struct BundleRow {
  BundleRow(std::string name, std::string parent = "", std::int32_t priority = 0,
            std::int64_t size = 100, bool withBuildState = true)
      : name(std::move(name)),
        parent(std::move(parent)),
        priority(priority),
        size(size),
        withBuildState(withBuildState) {}

  std::string name;
  std::string parent;
  std::int32_t priority;
  std::int64_t size;
  bool withBuildState;
};

inline std::string BundleDataText(const std::vector<BundleRow>& rows) {
  BundleDataState state;
  for (const auto& row : rows) {
    BundleData bundle;
    bundle.name = row.name;
    bundle.parent = row.parent;
    bundle.priority = row.priority;
    state.bundles.push_back(bundle);
  }
  return Platform::Json::ToJson(state);
}

inline std::string BuildStatesText(const std::vector<BundleRow>& rows) {
  std::vector<BundleBuildState> states;
  std::int32_t version = 1;
  for (const auto& row : rows) {
    if (!row.withBuildState) continue;
    BundleBuildState state;
    state.bundleName = row.name;
    state.version = version;
    state.crc = 1000u + static_cast<std::uint32_t>(version);
    state.size = row.size;
    ++version;
    states.push_back(state);
  }
  return Platform::Json::ToJson(states);
}

inline constexpr const char* kServerRoot = "http://cdn.test/bundles/$(Platform)";
inline constexpr const char* kRootUrl = "http://cdn.test/bundles/Android";

inline Engine::EngineOptions AndroidPlayer() {
  Engine::EngineOptions options;
  options.application.platform = Engine::RuntimePlatform::Android;
  options.application.isEditor = false;
  options.application.dataPath = "/app/data";
  options.application.persistentDataPath = "/app/persistent";
  options.application.streamingAssetsPath = "/app/data/StreamingAssets";
  return options;
}

class DownloadManagerTest : public ::testing::Test {
 protected:
  DownloadManagerTest() {
    DownloadManager::SetManualUrl("");
    Restart();
  }

  // A fresh engine (the manager of the previous one goes with it) with a
  // fresh scripted backend and the server root in the URL table.
  void Restart(Engine::EngineOptions options = AndroidPlayer()) {
    engine_.reset();
    engine_.emplace(std::move(options));
    backend_ = std::make_shared<Engine::ScriptedDownloadBackend>();
    counting_ = std::make_shared<CountingBackend>(backend_);
    engine_->Get().SetDownloadBackend(counting_);
    BMUrls urls;
    urls.downloadUrls.InsertOrAssign("Android", kServerRoot);
    SetUrls(urls);
  }

  Engine::ResourceStore& Resources() { return engine_->Get().Resources(); }
  void SetUrls(const BMUrls& urls) {
    Resources().Register("Urls", BMUrls::SerializeToString(urls));
  }
  void SetBundles(const std::vector<BundleRow>& rows) {
    Resources().Register("BundleData", BundleDataText(rows));
    Resources().Register("BuildStates", BuildStatesText(rows));
  }
  void SetConfig(const BMConfiger& config) {
    Resources().Register("BMConfiger", Platform::Json::ToJson(config));
  }
  // Built-in texts for `rows` with `config`, then the manager.
  DownloadManager& Configure(const std::vector<BundleRow>& rows, const BMConfiger& config = {}) {
    SetBundles(rows);
    SetConfig(config);
    DownloadManager& manager = DownloadManager::Instance();
    EXPECT_TRUE(manager.ConfigLoaded());
    return manager;
  }

  static std::string Url(const std::string& request) {
    return std::string(kRootUrl) + "/" + request;
  }
  static std::string BundleUrl(const std::string& name) { return Url(name + ".assetBundle"); }

  void Frame() { engine_->Get().Tick(); }
  // The URLs of every transfer started, in start order.
  std::vector<std::string> StartedUrls() const {
    std::vector<std::string> urls;
    for (const auto& transfer : backend_->Transfers()) urls.push_back(transfer.Url());
    return urls;
  }
  // The latest transfer of `url` ends at the next frame, with the bytes of a
  // small valid bundle.
  void Finish(const std::string& url) { backend_->Latest(url).Finish(BundleBytes()); }
  static std::vector<std::uint8_t> BundleBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
      Engine::AssetBundleWriter writer;
      EXPECT_TRUE(writer.AddText("readme", "a bundle of the scheduling tests"));
      return writer.Finish();
    }();
    return bytes;
  }
  void Fail(const std::string& url, std::string error) {
    backend_->Latest(url).Fail(std::move(error));
  }
  std::vector<std::string> Errors() const { return log_.Messages(Platform::LogLevel::Error); }
  std::vector<std::string> Warnings() const { return log_.Messages(Platform::LogLevel::Warning); }

  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink install_{log_};
  std::optional<Engine::ScopedEngine> engine_;
  std::shared_ptr<Engine::ScriptedDownloadBackend> backend_;
  std::shared_ptr<CountingBackend> counting_;
};

}  // namespace testing_support
}  // namespace Client
