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
//   BM_FrameNothingReady     free slots, every grandparent failed for good
//                            (15,000 bundles: 10,000 waiting, none ready)
//   BM_FrameSteadyState      10,000 waiting, four transfers end and four
//                            start in every frame (per frame, over 250 frames)
//   BM_PlainReadinessLoop    what a frame would cost if it tested each
//                            waiting request: one hash lookup per ancestor
//                            of 10,000 requests in a set of 1,000 URLs
//
//   BM_DrainFlat             10,000 bundles without parents, requested and
//                            downloaded to the end, 8 at a time, each
//                            transfer ending in the frame after it starts
//   BM_DrainChains/100       the same 10,000 bundles in chains of 100; the
//                            goal is within 1.5x of BM_DrainFlat
//
// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// and compare medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include <boost/json/parse.hpp>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/headless_engine.h"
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

// Bundle i has parent i-1 unless it starts a chain of `chain` bundles (1: no
// parents); names, lists and digests look like a real build's.
const Texts& Configuration(int threads = 4, int retries = 2, int bundles = kBundles,
                           int chain = 3) {
  static Texts texts;
  static std::tuple<int, int, int, int> madeFor{-1, -1, -1, -1};
  if (madeFor == std::tuple(threads, retries, bundles, chain)) return texts;
  madeFor = {threads, retries, bundles, chain};
  const auto name = [chain](int i) {
    return chain == 3 ? BundleName(i) : "bundles/b" + std::to_string(i);
  };

  Client::BMUrls urls;
  urls.downloadUrls.InsertOrAssign("Android", kRoot);
  texts.urls = Client::BMUrls::SerializeToString(urls);

  Client::BundleDataState list;
  list.maxDependencyDepth = chain;
  std::vector<Client::BundleBuildState> states;
  for (int i = 0; i < bundles; ++i) {
    Client::BundleData bundle;
    bundle.name = name(i);
    bundle.parent = i % chain == 0 ? "" : name(i - 1);
    bundle.priority = chain == 3 ? i % 3 : 0;
    bundle.includs = {"Assets/" + bundle.name + ".prefab", "Assets/" + bundle.name + ".png"};
    bundle.dependencyDepth = i % chain;
    list.bundles.push_back(std::move(bundle));

    Client::BundleBuildState state;
    state.bundleName = name(i);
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

// A backend that costs next to nothing, so the frames measure the manager:
// a transfer ends at the first Pump after it starts (failing when its URL
// contains the failing text), or never while ending is off. Pump looks only
// at the transfers still running.
class BenchBackend final : public Engine::IDownloadBackend {
 public:
  std::unique_ptr<Engine::IDownloadHandle> Download(const std::string& url) override {
    return Make(url);
  }
  std::unique_ptr<Engine::IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t,
                                                          std::optional<std::uint32_t>) override {
    return Make(url);
  }
  std::unique_ptr<Engine::IDownloadHandle> Begin(const std::string& url,
                                                 const Engine::DownloadOptions&) override {
    return Make(url);
  }
  void Pump() override {
    if (!ending_) return;
    for (const auto& transfer : running_) {
      if (!failing_.empty() && transfer->url.find(failing_) != std::string::npos)
        transfer->error = "HTTP status 404";
      transfer->done = true;
    }
    running_.clear();
  }

  void SetEnding(bool ending) { ending_ = ending; }
  void SetFailing(std::string text) { failing_ = std::move(text); }
  std::size_t Started() const { return started_; }
  std::size_t Running() const { return running_.size(); }

 private:
  struct Transfer {
    std::string url;
    std::string error;
    bool done = false;
  };
  class Handle final : public Engine::IDownloadHandle {
   public:
    explicit Handle(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
    const std::string& Url() const override { return transfer_->url; }
    const std::string& Error() const override { return transfer_->error; }
    bool IsDone() const override { return transfer_->done; }
    float Progress() const override { return transfer_->done ? 1.0f : 0.0f; }
    const std::vector<std::uint8_t>& Bytes() override { return bytes_; }
    std::shared_ptr<Engine::AssetBundle> GetAssetBundle() override { return nullptr; }
    void Dispose() override {}

   private:
    std::shared_ptr<Transfer> transfer_;
    std::vector<std::uint8_t> bytes_;
  };
  std::unique_ptr<Engine::IDownloadHandle> Make(const std::string& url) {
    ++started_;
    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    running_.push_back(transfer);
    return std::make_unique<Handle>(std::move(transfer));
  }

  bool ending_ = true;
  std::string failing_;
  std::size_t started_ = 0;
  std::vector<std::shared_ptr<Transfer>> running_;
};

// An engine with the configuration registered, the bench backend and the
// log kept quiet.
class Bench {
 public:
  explicit Bench(const Texts& texts) {
    backend_ = std::make_shared<BenchBackend>();
    engine_->SetDownloadBackend(backend_);
    engine_->Resources().Register("Urls", texts.urls);
    engine_->Resources().Register("BundleData", texts.bundleData);
    engine_->Resources().Register("BuildStates", texts.buildStates);
    engine_->Resources().Register("BMConfiger", texts.configer);
  }
  void Tick() { engine_->Tick(); }
  BenchBackend& Backend() { return *backend_; }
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
  std::shared_ptr<BenchBackend> backend_;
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
  bench.Backend().SetEnding(false);
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  StartEveryBundle(manager);
  bench.Tick();  // the four slots fill; their transfers never end
  const std::size_t running = bench.Backend().Running();
  for (auto _ : state) bench.Tick();
  state.counters["running"] = static_cast<double>(running);
}
BENCHMARK(BM_FrameAllSlotsBusy)->Unit(benchmark::kMicrosecond);

void BM_FrameNoWaiting(benchmark::State& state) {
  Bench bench(Configuration());
  bench.Backend().SetEnding(false);
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  for (int i = 0; i < 4; ++i) manager.StartDownload(BundleName(i * 3) + ".assetBundle");
  bench.Tick();
  for (auto _ : state) bench.Tick();
}
BENCHMARK(BM_FrameNoWaiting)->Unit(benchmark::kMicrosecond);

void BM_FrameNothingReady(benchmark::State& state) {
  constexpr int kAll = 15'000;  // a third are grandparents, which fail
  Bench bench(Configuration(4, 0, kAll));
  bench.Backend().SetFailing("/shared/atlas_");
  Client::DownloadManager& manager = Client::DownloadManager::Instance();
  // Finished files fill the finished map the readiness tests search.
  for (int i = 0; i < kFinishedFiles; ++i) manager.StartDownload(FinishedFileUrl(i));
  for (int i = 0; i < kAll; ++i) manager.StartDownload(BundleName(i) + ".assetBundle");
  // The files finish and every grandparent fails for good, four at a time.
  const std::size_t started = kFinishedFiles + (kAll + 2) / 3;
  while (bench.Backend().Started() < started || bench.Backend().Running() != 0) bench.Tick();
  bench.Tick();
  for (auto _ : state) bench.Tick();
  state.counters["waiting"] = kAll - (kAll + 2) / 3;
}
BENCHMARK(BM_FrameNothingReady)->Unit(benchmark::kMicrosecond);

// Manual time: each iteration sets up 10,000 waiting requests (not timed)
// and times 250 frames, reported per frame.
void BM_FrameSteadyState(benchmark::State& state) {
  constexpr int kFrames = 250;
  constexpr int kAll = 11'000;  // 10,000 still wait after the timed frames
  for (auto _ : state) {
    Bench bench(Configuration(4, 0, kAll, 1));
    Client::DownloadManager& manager = Client::DownloadManager::Instance();
    for (int i = 0; i < kAll; ++i)
      manager.StartDownload("bundles/b" + std::to_string(i) + ".assetBundle");
    bench.Tick();
    bench.Tick();  // from here on four end and four start each frame
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) bench.Tick();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count() / kFrames);
    benchmark::DoNotOptimize(manager);
  }
}
BENCHMARK(BM_FrameSteadyState)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_PlainReadinessLoop(benchmark::State& state) {
  // The waiting parents and children, each with the URLs of its ancestors.
  struct Waiting {
    std::vector<std::string> ancestors;
  };
  std::vector<Waiting> waiting;
  for (int i = 0; i < 15'000; ++i) {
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

// Every bundle requested (parents are queued by their children) and the
// frames run until all have finished; the engine and the configuration are
// made outside the timing.
void Drain(benchmark::State& state, int chain) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Bench bench(Configuration(8, 0, kBundles, chain));
      Client::DownloadManager& manager = Client::DownloadManager::Instance();
      std::vector<std::string> requests;
      for (int i = 0; i < kBundles; ++i)
        requests.push_back("bundles/b" + std::to_string(i) + ".assetBundle");
      state.ResumeTiming();
      for (const std::string& request : requests) manager.StartDownload(request);
      int frames = 0;
      while (!manager.IsLoaded(requests.back()) || bench.Backend().Running() != 0) {
        bench.Tick();
        ++frames;
      }
      state.PauseTiming();
      state.counters["frames"] = frames;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}
void BM_DrainFlat(benchmark::State& state) { Drain(state, 1); }
BENCHMARK(BM_DrainFlat)->Iterations(5)->Unit(benchmark::kMillisecond);
void BM_DrainChains(benchmark::State& state) { Drain(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DrainChains)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
