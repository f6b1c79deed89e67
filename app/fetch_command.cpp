#include "app/fetch_command.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "app/progress_bar.h"
#include "clientcore/bundles/bm_utility.h"
#include "clientcore/bundles/build_platform.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/headless_engine.h"

namespace App {
namespace {

namespace fs = std::filesystem;

bool IsServerUrl(const std::string& root) {
  auto startsWith = [&](std::string_view scheme) {
    if (root.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(root[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://") || startsWith("file:");
}

struct RootSetting {
  std::string manualUrl;  // what SetManualUrl receives
  fs::path resources;     // the built-in texts
};

// A folder root is made absolute (after its path variables are expanded, so
// that "$(PersistentDataPath)/x" stays as the user wrote it for the manager).
RootSetting ResolveRoot(const FetchOptions& options, Engine::RuntimePlatform platform) {
  RootSetting setting;
  if (IsServerUrl(options.root)) {
    if (options.resources.empty())
      throw UsageError("--resources is required when the root is a URL");
    setting.manualUrl = options.root;
    setting.resources = fs::absolute(options.resources);
    return setting;
  }
  Client::BuildPlatform buildPlatform =
      Client::BuildPlatformFor(platform).value_or(Client::BuildPlatform::Standalones);
  fs::path folder = Client::BMUtility::InterpretPath(options.root, buildPlatform);
  bool hasVariables = options.root.find("$(") != std::string::npos;
  setting.manualUrl =
      hasVariables ? options.root : fs::absolute(folder).lexically_normal().string();
  if (!setting.manualUrl.empty() && setting.manualUrl.size() > 1 && setting.manualUrl.back() == '/')
    setting.manualUrl.pop_back();
  setting.resources = options.resources.empty() ? fs::absolute(folder) / "resources"
                                                : fs::absolute(options.resources);
  if (!fs::is_directory(folder))
    throw std::runtime_error("download root " + folder.string() + " is not a folder");
  return setting;
}

enum class Outcome { Pending, Ok, Failed };

struct BundleStatus {
  std::string name;
  std::string request;  // name.suffix
  Outcome outcome = Outcome::Pending;
  std::string detail;  // size or reason
};

class FetchRun {
 public:
  FetchRun(Client::DownloadManager& manager, const FetchOptions& options)
      : manager_(manager), suffix_(manager.Configer()->bundleSuffix) {
    const auto built = manager.BuiltBundles();
    for (const BundleData* data : *built) parentOf_[data->name] = data->parent;
    for (const auto& name : options.bundles) {
      BundleStatus status{name, name + "." + suffix_, Outcome::Pending, {}};
      if (!manager.HasAssetBundle(name)) {
        status.outcome = Outcome::Failed;
        status.detail = "not in the bundle list";
      } else {
        manager.StartDownload(status.request);
        requests_.push_back(status.request);
      }
      statuses_.push_back(std::move(status));
    }
    totalBytes_ = TotalBytes();
  }

  // Files every request that has settled; true when none is pending.
  bool Settle() {
    bool allSettled = true;
    for (auto& status : statuses_) {
      if (status.outcome == Outcome::Pending) Settle(status);
      allSettled &= status.outcome != Outcome::Pending;
    }
    return allSettled;
  }

  void TimeOut(double seconds) {
    for (auto& status : statuses_) {
      if (status.outcome != Outcome::Pending) continue;
      status.outcome = Outcome::Failed;
      status.detail = fmt::format("timed out after {} s", seconds);
    }
  }

  float Progress() { return manager_.ProgressOfBundles(requests_); }
  std::int64_t TotalBytes() const {
    std::int64_t total = 0;
    std::unordered_map<std::string, bool> counted;
    for (const auto& status : statuses_) {
      for (std::string at = status.name; !at.empty() && !counted[at]; at = ParentOf(at)) {
        counted[at] = true;
        if (const auto* state = manager_.BuildStateOf(at)) total += state->size;
      }
    }
    return total;
  }
  std::int64_t KnownTotalBytes() const { return totalBytes_; }

  bool Report(std::ostream& out) const {
    bool allOk = true;
    for (const auto& status : statuses_) {
      bool ok = status.outcome == Outcome::Ok;
      allOk &= ok;
      out << status.name << (ok ? " OK " : " FAILED ") << status.detail << '\n';
    }
    return allOk;
  }

 private:
  using BundleData = Client::BundleData;

  std::string ParentOf(const std::string& name) const {
    auto found = parentOf_.find(name);
    return found == parentOf_.end() ? std::string() : found->second;
  }

  void Settle(BundleStatus& status) {
    if (Engine::IDownloadHandle* handle = manager_.GetWWW(status.request)) {
      status.outcome = Outcome::Ok;
      status.detail = ProgressBar::FormatBytes(static_cast<double>(handle->Bytes().size()));
      return;
    }
    if (auto error = manager_.GetError(status.request)) {
      status.outcome = Outcome::Failed;
      status.detail = *error;
      return;
    }
    // The manager keeps a bundle waiting while a parent has failed for good,
    // so such a bundle would never start.
    for (std::string parent = ParentOf(status.name); !parent.empty(); parent = ParentOf(parent)) {
      std::string request = parent + "." + suffix_;
      if (manager_.IsLoaded(request) && manager_.GetWWW(request) == nullptr) {
        manager_.StopDownload(status.request);
        status.outcome = Outcome::Failed;
        status.detail = "parent " + parent + " failed";
        return;
      }
    }
  }

  Client::DownloadManager& manager_;
  std::string suffix_;
  std::unordered_map<std::string, std::string> parentOf_;
  std::vector<BundleStatus> statuses_;
  std::vector<std::string> requests_;
  std::int64_t totalBytes_ = 0;
};

Engine::EngineOptions MakeEngineOptions(Engine::RuntimePlatform platform,
                                        const fs::path& resources) {
  Engine::EngineOptions options;
  options.application.platform = platform;
  options.resourcesFolder = resources;
  return options;
}

}  // namespace

int RunFetch(const FetchOptions& options, Streams streams) {
  auto platform = Engine::PlatformFromName(options.platform);
  if (!platform) throw UsageError("unknown platform " + options.platform);
  RootSetting root = ResolveRoot(options, *platform);

  Engine::ScopedEngine engine(MakeEngineOptions(*platform, root.resources));
  Engine::CurlDownloadBackend::Install({.cacheFolder = options.cache});
  Client::DownloadManager::SetManualUrl(root.manualUrl);
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  if (!manager.ConfigLoaded()) {
    streams.err << "error: the download manager could not read its configuration from "
                << options.root << " (see the log above)\n";
    return kFailure;
  }
  if (options.threads) manager.SetDownloadThreadsCount(*options.threads);

  FetchRun run(manager, options);
  // The bar goes to stderr so that stdout holds only the result lines.
  bool interactive = !options.plainProgress && isatty(STDERR_FILENO);
  ProgressBar bar(stderr, interactive);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(options.timeoutSeconds));
  while (!run.Settle()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      run.TimeOut(options.timeoutSeconds);
      break;
    }
    engine->Tick();
    bar.Update(run.Progress(), run.KnownTotalBytes());
    // Transfers run on the backend's worker thread; a frame every millisecond
    // files results promptly without spinning a core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bar.Finish(run.Progress(), run.KnownTotalBytes());
  return run.Report(streams.out) ? kSuccess : kFailure;
}

}  // namespace App
