// Test fixture of the download manager: a fresh engine per test, a captured
// log, configuration texts built from a compact bundle table, and a scripted
// download backend on which the test decides, frame by frame, when each
// transfer progresses, fails or finishes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/headless_engine.h"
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

// One transfer of the scripted backend; the test drives it through the backend.
struct Transfer {
  std::string url;
  bool cached = false;
  std::uint32_t version = 0;
  std::optional<std::uint32_t> crc;
  std::string error;
  bool done = false;
  float progress = 0;
  bool disposed = false;
  int bundleRequests = 0;
};

class ScriptedHandle final : public Engine::IDownloadHandle {
 public:
  explicit ScriptedHandle(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
  const std::string& Url() const override { return transfer_->url; }
  const std::string& Error() const override { return transfer_->error; }
  bool IsDone() const override { return transfer_->done; }
  float Progress() const override { return transfer_->progress; }
  const std::vector<std::uint8_t>& Bytes() override { return bytes_; }
  std::shared_ptr<Engine::AssetBundle> GetAssetBundle() override {
    ++transfer_->bundleRequests;
    return nullptr;
  }
  void Dispose() override { transfer_->disposed = true; }

 private:
  std::shared_ptr<Transfer> transfer_;
  std::vector<std::uint8_t> bytes_;
};

class ScriptedBackend final : public Engine::IDownloadBackend {
 public:
  std::unique_ptr<Engine::IDownloadHandle> Download(const std::string& url) override {
    return Start(url, false, 0, std::nullopt);
  }
  std::unique_ptr<Engine::IDownloadHandle> DownloadCached(const std::string& url,
                                                          std::uint32_t version,
                                                          std::optional<std::uint32_t> crc) override {
    return Start(url, true, version, crc);
  }

  // Every transfer started, in start order.
  const std::vector<std::shared_ptr<Transfer>>& Started() const { return started_; }
  std::vector<std::string> StartedUrls() const {
    std::vector<std::string> urls;
    for (const auto& t : started_) urls.push_back(t->url);
    return urls;
  }
  // The latest transfer of `url`; fails the test when there is none.
  Transfer& Latest(const std::string& url) {
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
      if ((*it)->url == url) return **it;
    }
    ADD_FAILURE() << "no transfer of " << url;
    static Transfer none;
    return none;
  }
  void Finish(const std::string& url) {
    Latest(url).progress = 1;
    Latest(url).done = true;
  }
  void Fail(const std::string& url, std::string error) {
    Latest(url).error = std::move(error);
    Latest(url).done = true;
  }
  // Every transfer started from now on fails at once with `error`.
  void FailEverything(std::string error) { failAll_ = std::move(error); }

 private:
  std::unique_ptr<Engine::IDownloadHandle> Start(const std::string& url, bool cached,
                                                 std::uint32_t version,
                                                 std::optional<std::uint32_t> crc) {
    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    transfer->cached = cached;
    transfer->version = version;
    transfer->crc = crc;
    if (failAll_) {
      transfer->error = *failAll_;
      transfer->done = true;
    }
    started_.push_back(transfer);
    return std::make_unique<ScriptedHandle>(transfer);
  }

  std::vector<std::shared_ptr<Transfer>> started_;
  std::optional<std::string> failAll_;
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
    engine_->SetDownloadBackend(backend_);
    BMUrls urls;
    urls.downloadUrls.InsertOrAssign("Android", kServerRoot);
    SetUrls(urls);
  }

  void SetUrls(const BMUrls& urls) {
    engine_->Resources().Register("Urls", BMUrls::SerializeToString(urls));
  }
  void SetBundles(const std::vector<BundleRow>& rows) {
    engine_->Resources().Register("BundleData", BundleDataText(rows));
    engine_->Resources().Register("BuildStates", BuildStatesText(rows));
  }
  void SetConfig(const BMConfiger& config) {
    engine_->Resources().Register("BMConfiger", Platform::Json::ToJson(config));
  }
  // Built-in texts for `rows` with `config`, then the manager.
  DownloadManager& Configure(const std::vector<BundleRow>& rows, const BMConfiger& config = {}) {
    SetBundles(rows);
    SetConfig(config);
    DownloadManager& manager = DownloadManager::Instance();
    EXPECT_TRUE(manager.ConfigLoaded());
    return manager;
  }

  static std::string Url(const std::string& request) { return std::string(kRootUrl) + "/" + request; }
  static std::string BundleUrl(const std::string& name) { return Url(name + ".assetBundle"); }

  void Frame() { engine_->Tick(); }
  std::vector<std::string> Errors() const { return log_.Messages(Platform::LogLevel::Error); }
  std::vector<std::string> Warnings() const { return log_.Messages(Platform::LogLevel::Warning); }

  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink install_{log_};
  Engine::ScopedEngine engine_{AndroidPlayer()};
  std::shared_ptr<ScriptedBackend> backend_ = std::make_shared<ScriptedBackend>();
};

}  // namespace testing_support
}  // namespace Client
