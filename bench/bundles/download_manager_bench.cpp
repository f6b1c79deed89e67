// The download manager on a generated configuration of 10,000 bundles, in
// chains of depth 3 (grandparent <- parent <- child), each beside the plainest
// code doing the unavoidable part of the same work:
//
//   BM_ReadConfiguration     the three configuration texts read into a
//                            configured manager (Instance() on a fresh one)
//   BM_PlainJsonParse        boost::json::parse of the same three texts
//
//   BM_StartDownload         StartDownload of every bundle, in list order
//   BM_PlainResolveUrls      the request URLs resolved against the root
//
//   BM_FrameAllSlotsBusy     one frame with 10,000 waiting, every slot busy
//   BM_FrameNoWaiting        one frame with the same running downloads and
//                            nothing waiting (the engine's own frame cost)
//
//   BM_FrameNothingReady     the worst case: free slots, every grandparent
//                            failed for good, so each frame walks the whole
//                            waiting list (6,666) and tests every request's
//                            parents against 1,000 finished downloads
//   BM_PlainReadinessLoop    a loop over the same requests doing one hash
//                            lookup per ancestor in a set of 1,000 URLs
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include <boost/json/parse.hpp>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scripted_download_backend.h"
#include "clientcore/platform/json_mapper.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/uri.h"

namespace {

constexpr int kBundles = 10'000;
constexpr const char* kRoot = "http://cdn.example.com/game/bundles/Android";
constexpr int kFinishedFiles = 1'000;

std::string FinishedFileUrl(int i) {
  return std::string(kRoot) + "/files/" + std::to_string(i) + ".txt";
}

std::string BundleName(int i) {
  static const char* const kLevels[] = {"shared/atlas_", "ui/panel_", "ui/screen_"};
  return kLevels[i % 3] + std::to_string(i / 3);
}

struct Texts {
  std::string urls;
  std::string bundleData;
  std::string buildStates;
  std::string configer;
};

// Bundle i has parent i-1 unless it starts a chain; names, lists and digests
// look like a real build's.
const Texts& Configuration(int threads = 4, int retries = 2) {
  static Texts texts;
  static int madeFor = -1;
  if (madeFor == threads * 100 + retries) return texts;
  madeFor = threads * 100 + retries;

  Client::BMUrls urls;
  urls.downloadUrls.InsertOrAssign("Android", kRoot);
  texts.urls = Client::BMUrls::SerializeToString(urls);

  Client::BundleDataState list;
  list.maxDependencyDepth = 3;
  std::vector<Client::BundleBuildState> states;
  for (int i = 0; i < kBundles; ++i) {
    Client::BundleData bundle;
    bundle.name = BundleName(i);
    bundle.parent = i % 3 == 0 ? "" : BundleName(i - 1);
    bundle.priority = i % 3;
    bundle.includs = {"Assets/" + bundle.name + ".prefab", "Assets/" + bundle.name + ".png"};
    bundle.dependencyDepth = i % 3;
    list.bundles.push_back(std::move(bundle));

    Client::BundleBuildState state;
    state.bundleName = BundleName(i);
    state.version = 7;
    state.crc = 0x9E3779B9u * static_cast<unsigned>(i + 1);
    state.size = 20'000 + i;
    state.md5 = "5d41402abc4b2a76b9719d911017c592";
    state.changeTime = 1'700'000'000 + i;
    states.push_back(std::move(state));
  }
  texts.bundleData = Platform::Json::ToJson(list);
  texts.buildStates = Platform::Json::ToJson(states);
  Client::BMConfiger config;
  config.downloadThreadsCount = threads;
  config.downloadRetryTime = retries;
  texts.configer = Platform::Json::ToJson(config);
  return texts;
}

// An engine with the configuration registered, a scripted backend (transfers
// wait unless a plan ends them) and the log kept quiet.
class Bench {
 public:
  explicit Bench(const Texts& texts) {
    backend_ = std::make_shared<Engine::ScriptedDownloadBackend>();
    engine_->SetDownloadBackend(backend_);
    engine_->Resources().Register("Urls", texts.urls);
    engine_->Resources().Register("BundleData", texts.bundleData);
    engine_->Resources().Register("BuildStates", texts.buildStates);
    engine_->Resources().Register("BMConfiger", texts.configer);
  }
  void Tick() { engine_->Tick(); }
  Engine::ScriptedDownloadBackend& Backend() { return *backend_; }
  std::string LastMessage() const {
    const auto entries = log_.Entries();
    return entries.empty() ? "nothing logged" : entries.back().message;
  }

 private:
  static Engine::EngineOptions AndroidPlayer() {
    Engine::EngineOptions options;
    options.application.platform = Engine::RuntimePlatform::Android;
    return options;
  }

  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink install_{log_};
  Engine::ScopedEngine engine_{AndroidPlayer()};
  std::shared_ptr<Engine::ScriptedDownloadBackend> backend_;
};

void StartEveryBundle(Client::DownloadManager& manager) {
  for (int i = 0; i < kBundles; ++i) manager.StartDownload(BundleName(i) + ".assetBundle");
}

void BM_ReadConfiguration(benchmark::State& state) {
  const Texts& texts = Configuration();
  Bench bench(texts);
  for (auto _ : state) {
    Client::DownloadManager& manager = Client::DownloadManager::Instance();
    if (!manager.ConfigLoaded()) {
      state.SkipWithError(bench.LastMessage().c_str());
      break;
    }
    state.PauseTiming();
    manager.Owner().Destroy();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() *
      (texts.bundleData.size() + texts.buildStates.size() + texts.configer.size())));
}
BENCHMARK(BM_ReadConfiguration)->Unit(benchmark::kMillisecond);

void BM_PlainJsonParse(benchmark::State& state) {
  const Texts& texts = Configuration();
  for (auto _ : state) {
    benchmark::DoNotOptimize(boost::json::parse(texts.bundleData));
    benchmark::DoNotOptimize(boost::json::parse(texts.buildStates));
    benchmark::DoNotOptimize(boost::json::parse(texts.configer));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() *
      (texts.bundleData.size() + texts.buildStates.size() + texts.configer.size())));
}
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMillisecond);

void BM_StartDownload(benchmark::State& state) {
  Bench bench(Configuration());
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  for (auto _ : state) {
    StartEveryBundle(manager);
    state.PauseTiming();
    manager.StopAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}
BENCHMARK(BM_StartDownload)->Unit(benchmark::kMillisecond);

void BM_PlainResolveUrls(benchmark::State& state) {
  std::vector<std::string> requests;
  for (int i = 0; i < kBundles; ++i) requests.push_back(BundleName(i) + ".assetBundle");
  const std::string base = std::string(kRoot) + "/";
  for (auto _ : state) {
    for (const std::string& request : requests) {
      benchmark::DoNotOptimize(Platform::Uri::Resolve(base, request));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}
BENCHMARK(BM_PlainResolveUrls)->Unit(benchmark::kMillisecond);

void BM_FrameAllSlotsBusy(benchmark::State& state) {
  Bench bench(Configuration());
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  StartEveryBundle(manager);
  bench.Tick();  // the four slots fill; their transfers never end
  const std::size_t running = bench.Backend().RunningUrls().size();
  for (auto _ : state) bench.Tick();
  state.counters["running"] = static_cast<double>(running);
}
BENCHMARK(BM_FrameAllSlotsBusy)->Unit(benchmark::kMicrosecond);

void BM_FrameNoWaiting(benchmark::State& state) {
  Bench bench(Configuration());
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  for (int i = 0; i < 4; ++i) manager.StartDownload(BundleName(i * 3) + ".assetBundle");
  bench.Tick();
  for (auto _ : state) bench.Tick();
}
BENCHMARK(BM_FrameNoWaiting)->Unit(benchmark::kMicrosecond);

void BM_FrameNothingReady(benchmark::State& state) {
  Bench bench(Configuration(4, 0));
  bench.Backend().SetDefaultPlan(Engine::ScriptedPlan::Fail(1, "HTTP 404"));
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  // Finished files fill the finished map the readiness tests search.
  for (int i = 0; i < kFinishedFiles; ++i) {
    bench.Backend().SetPlans(FinishedFileUrl(i), {Engine::ScriptedPlan::Succeed(1, {})});
    manager.StartDownload(FinishedFileUrl(i));
  }
  StartEveryBundle(manager);
  // The files finish and every grandparent fails for good, four at a time.
  const std::size_t started = kFinishedFiles + (kBundles + 2) / 3;
  while (bench.Backend().Transfers().size() < started || !bench.Backend().RunningUrls().empty()) {
    bench.Tick();
  }
  if (!bench.Backend().RunningUrls().empty()) state.SkipWithError("downloads still running");
  for (auto _ : state) bench.Tick();
  state.SetItemsProcessed(state.iterations() * (kBundles - kBundles / 3 - 1));
}
BENCHMARK(BM_FrameNothingReady)->Unit(benchmark::kMicrosecond);

void BM_PlainReadinessLoop(benchmark::State& state) {
  // The waiting parents and children, each with the URLs of its ancestors.
  struct Waiting {
    std::vector<std::string> ancestors;
  };
  std::vector<Waiting> waiting;
  for (int i = 0; i < kBundles; ++i) {
    if (i % 3 == 0) continue;
    Waiting w;
    for (int a = i - i % 3; a < i; ++a) {
      w.ancestors.push_back(std::string(kRoot) + "/" + BundleName(a) + ".assetBundle");
    }
    waiting.push_back(std::move(w));
  }
  std::unordered_set<std::string> finished;
  for (int i = 0; i < kFinishedFiles; ++i) finished.insert(FinishedFileUrl(i));
  for (auto _ : state) {
    std::size_t ready = 0;
    for (const Waiting& w : waiting) {
      bool all = true;
      for (const std::string& url : w.ancestors) {
        if (!finished.contains(url)) {
          all = false;
          break;
        }
      }
      ready += all;
    }
    benchmark::DoNotOptimize(ready);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(waiting.size()));
}
BENCHMARK(BM_PlainReadinessLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
