#include "app/fetch_command.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/progress_bar.h"
#include "clientcore/bundles/bm_utility.h"
#include "clientcore/bundles/build_platform.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/log.h"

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
  // Expanded first, then made absolute: "$(Platform)" relative to the
  // working folder names a folder there, whatever the manager's own paths.
  fs::path folder = Client::BMUtility::InterpretPath(options.root, buildPlatform);
  setting.manualUrl = fs::absolute(folder).lexically_normal().string();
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

// Follows the requested bundles through the manager's filed listener, so a
// frame costs work only for what the frame filed: a finished bundle is noted
// with its exact size and its bytes are released at once (the record stays
// filed, so its children still start), which bounds memory by the bundles in
// flight; a bundle that failed for good fails every requested bundle below
// it, which could never start.
class FetchRun {
 public:
  FetchRun(Client::DownloadManager& manager, const FetchOptions& options)
      : manager_(manager), suffix_(manager.Configer()->bundleSuffix) {
    const auto built = manager.BuiltBundles();
    for (const BundleData* data : *built) {
      parentOf_[data->name] = data->parent;
      if (!data->parent.empty()) childrenOf_[data->parent].push_back(data->name);
    }
    manager.SetFiledListener(
        [this](const Client::WWWRequest& request, bool ok) { OnFiled(request, ok); });
    for (const auto& name : options.bundles) {
      const std::size_t index = statuses_.size();
      statuses_.push_back({name, name + "." + suffix_, Outcome::Pending, {}});
      BundleStatus& status = statuses_.back();
      if (!manager.HasAssetBundle(name)) {
        Settle(status, Outcome::Failed, "not in the bundle list");
        continue;
      }
      if (!requested_.try_emplace(name, index).second) {
        duplicates_.push_back(index);  // answered with the first
        continue;
      }
      ++pending_;
      requests_.push_back(status.request);
    }
    for (const std::string& request : requests_) manager.StartDownload(request);
    totalBytes_ = TotalBytes();
  }
  ~FetchRun() { manager_.SetFiledListener(nullptr); }
  FetchRun(const FetchRun&) = delete;
  FetchRun& operator=(const FetchRun&) = delete;

  bool Done() const { return pending_ == 0; }
  // Whether the last frame filed anything.
  bool TakeActivity() { return std::exchange(activity_, false); }

  void TimeOut(double seconds) {
    for (auto& status : statuses_) {
      if (status.outcome != Outcome::Pending) continue;
      Settle(status, Outcome::Failed, fmt::format("timed out after {} s", seconds));
    }
  }

  float Progress() { return manager_.ProgressOfBundles(requests_); }
  std::int64_t KnownTotalBytes() const { return totalBytes_; }

  bool Report(std::ostream& out) {
    for (const std::size_t index : duplicates_) {
      const BundleStatus& first = statuses_[requested_.at(statuses_[index].name)];
      statuses_[index].outcome = first.outcome;
      statuses_[index].detail = first.detail;
    }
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

  std::int64_t TotalBytes() const {
    std::int64_t total = 0;
    std::unordered_set<std::string_view> counted;
    for (const auto& [name, index] : requested_) {
      for (std::string_view at = name; !at.empty() && counted.insert(at).second;
           at = ParentOf(at)) {
        if (const auto* state = manager_.BuildStateOf(at))
          total += std::max<std::int64_t>(state->size, 0);
      }
    }
    return total;
  }

  std::string_view ParentOf(std::string_view name) const {
    auto found = parentOf_.find(std::string(name));
    return found == parentOf_.end() ? std::string_view() : std::string_view(found->second);
  }

  void Settle(BundleStatus& status, Outcome outcome, std::string detail) {
    if (status.outcome != Outcome::Pending) return;
    status.outcome = outcome;
    status.detail = std::move(detail);
    if (requested_.contains(status.name)) --pending_;
  }

  BundleStatus* Requested(const std::string& name) {
    const auto found = requested_.find(name);
    return found == requested_.end() ? nullptr : &statuses_[found->second];
  }

  void OnFiled(const Client::WWWRequest& request, bool ok) {
    activity_ = true;
    if (request.bundleData == nullptr) return;
    const std::string& name = request.bundleData->name;
    if (!ok) {
      if (BundleStatus* status = Requested(name))
        Settle(*status, Outcome::Failed, request.www->Error());
      FailDescendants(name);
      return;
    }
    if (BundleStatus* status = Requested(name))
      Settle(*status, Outcome::Ok, fmt::format("{} bytes", request.www->Bytes().size()));
    request.www->Dispose();  // reported: its bytes are not needed any more
  }

  // The manager keeps a bundle waiting while an ancestor has failed for good,
  // so nothing below `failed` can start: fail the requested ones, withdraw all.
  void FailDescendants(const std::string& failed) {
    std::vector<std::string_view> stack{failed};
    while (!stack.empty()) {
      const std::string parent(stack.back());
      stack.pop_back();
      const auto children = childrenOf_.find(parent);
      if (children == childrenOf_.end()) continue;
      for (const std::string& child : children->second) {
        if (BundleStatus* status = Requested(child)) {
          if (status->outcome != Outcome::Pending) continue;
          Settle(*status, Outcome::Failed, "parent " + failed + " failed");
        }
        manager_.StopDownload(child + "." + suffix_);
        stack.push_back(child);
      }
    }
  }

  Client::DownloadManager& manager_;
  std::string suffix_;
  std::unordered_map<std::string, std::string> parentOf_;
  std::unordered_map<std::string, std::vector<std::string>> childrenOf_;
  std::vector<BundleStatus> statuses_;
  std::unordered_map<std::string, std::size_t> requested_;  // name -> its status
  std::vector<std::size_t> duplicates_;
  std::vector<std::string> requests_;
  std::size_t pending_ = 0;
  bool activity_ = false;
  std::int64_t totalBytes_ = 0;
};

// Players fetch; pack's bundle platforms name the player that uses them.
std::optional<Engine::RuntimePlatform> FetchPlatform(const std::string& name) {
  if (name == "Standalones") return Engine::RuntimePlatform::Windows;
  if (name == "IOS") return Engine::RuntimePlatform::IPhone;
  return Engine::PlatformFromName(name);
}

std::string FetchPlatformHelp(const std::string& name) {
  return "--platform " + name +
         " is no platform fetch can run as: use a player (Windows, macOS, iPhone, Android, "
         "Linux) or the bundle platform it uses (Standalones, IOS, Android); WebPlayer and WP8 "
         "bundles have no player here";
}

// Passes errors on to the log sink of the program; warnings too, except the
// routine ones (how the configuration was found) unless --verbose is given.
class RoutineLogFilter final : public Platform::ILogSink {
 public:
  explicit RoutineLogFilter(bool verbose) : verbose_(verbose) {}
  void Write(const Platform::LogEntry& entry) override {
    if (!verbose_ && IsRoutine(entry)) return;
    stderrSink_.Write(entry);
  }

 private:
  static bool IsRoutine(const Platform::LogEntry& entry) {
    return entry.level == Platform::LogLevel::Info ||
           (entry.level == Platform::LogLevel::Warning &&
            entry.message == "Init bundle data by original config.");
  }
  bool verbose_;
  Platform::StderrLogSink stderrSink_;
};

std::string SizeText(std::int64_t size) {
  return size < 0 ? std::string("size unknown") : fmt::format("{} bytes", size);
}

int PrintPlan(const Client::DownloadPlan& plan, std::ostream& out) {
  for (const Client::PlannedBundle& bundle : plan.bundles) {
    out << bundle.name << ' ' << SizeText(bundle.size) << ' ';
    switch (bundle.cache.state) {
      case Engine::CacheStatus::State::kComplete:
        out << "cached\n";
        break;
      case Engine::CacheStatus::State::kPartial:
        out << "partial, " << bundle.cache.bytes << " bytes cached\n";
        break;
      case Engine::CacheStatus::State::kNone:
        out << "to download\n";
        break;
    }
  }
  for (const Client::PlanProblem& problem : plan.problems)
    out << problem.name << " FAILED " << problem.reason << '\n';
  out << "total to download: " << plan.bytesToDownload << " bytes\n";
  return plan.problems.empty() ? kSuccess : kFailure;
}

Engine::EngineOptions MakeEngineOptions(Engine::RuntimePlatform platform,
                                        const fs::path& resources) {
  Engine::EngineOptions options;
  options.application.platform = platform;
  options.resourcesFolder = resources;
  return options;
}

}  // namespace

int RunFetch(const FetchOptions& options, Streams streams) {
  const std::optional<Engine::RuntimePlatform> platform = FetchPlatform(options.platform);
  if (!platform) throw UsageError(FetchPlatformHelp(options.platform));
  RootSetting root = ResolveRoot(options, *platform);

  RoutineLogFilter logFilter(options.verbose);
  const Platform::ScopedLogSink installLog(logFilter);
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
  if (options.plan) return PrintPlan(manager.PlanDownload(options.bundles), streams.out);

  FetchRun run(manager, options);
  // The bar goes to stderr so that stdout holds only the result lines.
  bool interactive = !options.plainProgress && isatty(STDERR_FILENO);
  ProgressBar bar(stderr, interactive);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options.timeoutSeconds));
  // Progress weighs every bundle and its chain: worth it only when the bar
  // can show it, a few times a second.
  constexpr auto kProgressInterval = std::chrono::milliseconds(100);
  auto nextProgress = Clock::now();
  while (!run.Done()) {
    const auto now = Clock::now();
    if (now >= deadline) {
      run.TimeOut(options.timeoutSeconds);
      break;
    }
    engine->Tick();
    if (now >= nextProgress) {
      bar.Update(run.Progress(), run.KnownTotalBytes(), now);
      nextProgress = now + kProgressInterval;
    }
    // Transfers run on the backend's worker thread and results arrive
    // between frames: a frame that filed something runs the next one at
    // once (slots are free), one that filed nothing waits a little.
    if (!run.TakeActivity()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  bar.Finish(run.Progress(), run.KnownTotalBytes());
  return run.Report(streams.out) ? kSuccess : kFailure;
}

}  // namespace App
