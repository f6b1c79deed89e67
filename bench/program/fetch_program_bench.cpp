// `clientcore fetch` as a user runs it, beside curl doing the same transfers,
// both from one local nginx on 127.0.0.1, in one run:
//
//   BM_CurlParallel/N        curl --parallel --parallel-max 8, writing every
//                            file to disk (as the download cache does)
//   BM_FetchCold/N           clientcore fetch --threads 8 of every bundle into
//                            an empty cache
//   BM_FetchWarm/N           the same fetch again, served from the cache
//
//   BM_FetchColdFromFolder/N the cold fetch from the packed folder itself
//   BM_ManagerCold/N         the same downloads in this process: a
//                            DownloadManager on the real backend, ticked
//                            until every bundle is filed (no program start,
//                            no configuration read in the timing)
//
// N = 0: 2,000 bundles of 10 KB; N = 1: 200 bundles of 1 MB (random bytes,
// so the zips are as large as their contents); N = 2 and 3: 1,000 bundles of
// 10 KB without parents and in chains of 100. Goals: FetchCold within 1.3x
// (10 KB) and 1.1x (1 MB) of CurlParallel, FetchWarm at most 0.5x of it, and
// the chains within 1.5x of the flat set, from nginx and from the folder.
// Wall-clock time of the child processes; the cache and the output folder
// are emptied outside the timing. Run with
//   --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// and compare medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/temp_folder.h"
#include "tests/support/nginx_server.h"

namespace {

namespace fs = std::filesystem;

struct Set {
  const char* label;
  int bundles;
  std::size_t bytes;
  int chain = 1;  // bundle i has parent i-1 unless i % chain == 0
};
constexpr Set kSets[] = {{"2000x10KB", 2000, 10 * 1024},
                         {"200x1MB", 200, 1024 * 1024},
                         {"1000x10KB-flat", 1000, 10 * 1024},
                         {"1000x10KB-chains100", 1000, 10 * 1024, 100}};

int Run(const std::string& command) { return std::system(command.c_str()); }

std::string Name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "b%04d", i);
  return name;
}

// The packed sets under one folder, served by nginx for the whole run.
class World {
 public:
  World() : work_("fetch-program-bench") {
    for (const Set& set : kSets) Pack(set);
    std::string whyNot;
    nginx_ = DownloadTesting::NginxServer::Start(work_.path(), work_ / "nginx", whyNot);
    ready_ = ready_ && nginx_ != nullptr;
    if (nginx_) WriteCurlLists();
  }

  bool Ready() const { return ready_; }
  std::string RootUrl(const Set& set) const {
    return nginx_->Url("/" + std::string(set.label) + "/Standalones");
  }
  fs::path Platform(const Set& set) const { return work_ / set.label / "Standalones"; }
  fs::path Scratch() const { return work_ / "scratch"; }
  const std::string& CurlList(const Set& set) { return curlLists_[&set - kSets]; }
  const std::string& Names(const Set& set) { return names_[&set - kSets]; }

 private:
  void Pack(const Set& set) {
    const fs::path assets = work_ / (std::string(set.label) + "-assets");
    std::mt19937_64 random(42);
    std::string list, names, curl;
    std::vector<char> bytes(set.bytes);
    for (int i = 0; i < set.bundles; ++i) {
      fs::create_directories(assets / Name(i));
      for (char& c : bytes) c = static_cast<char>(random());
      std::ofstream(assets / Name(i) / "data.bin", std::ios::binary)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      const std::string parent = i % set.chain == 0 ? "" : ", \"parent\": \"" + Name(i - 1) + "\"";
      list += (i ? "," : "") + ("{\"name\": \"" + Name(i) + "\"" + parent + "}");
      names += " " + Name(i);
    }
    std::ofstream(assets / "bundles.json") << "{\"bundles\": [" << list << "]}";
    ready_ = Run(std::string(CLIENTCORE_PROGRAM) + " pack " + assets.string() + " --out " +
                 (work_ / set.label).string() + " >/dev/null") == 0;
    names_.push_back(names);
    curlLists_.push_back((work_ / (std::string(set.label) + "-curl.txt")).string());
  }

  void WriteCurlLists() {
    for (const Set& set : kSets) {
      std::ofstream list(CurlList(set));
      for (int i = 0; i < set.bundles; ++i) {
        list << "url = \"" << RootUrl(set) << "/" << Name(i) << ".assetBundle\"\n"
             << "output = \"" << (Scratch() / "curl" / (Name(i) + ".assetBundle")).string()
             << "\"\n";
      }
    }
  }

  Platform::Testing::TempFolder work_;
  std::vector<std::string> names_;
  std::vector<std::string> curlLists_;
  std::unique_ptr<DownloadTesting::NginxServer> nginx_;
  bool ready_ = true;
};

// Destroyed at exit, which stops nginx.
World& TheWorld() {
  static World world;
  return world;
}

std::string FetchCommand(World& world, const Set& set, const fs::path& cache,
                         bool folderRoot = false) {
  const std::string root = folderRoot ? world.Platform(set).string()
                                      : world.RootUrl(set) + " --resources " +
                                            (world.Platform(set) / "resources").string();
  return std::string(CLIENTCORE_PROGRAM) + " fetch --root " + root + " --cache " + cache.string() +
         " --threads 8 --timeout 600" + world.Names(set) + " >/dev/null 2>&1";
}

// The set the case names, or nullptr (the case skipped) when the packed sets
// or nginx are missing.
const Set* CaseSet(benchmark::State& state, const World& world) {
  if (!world.Ready()) {
    state.SkipWithError("nginx or pack failed");
    return nullptr;
  }
  return &kSets[state.range(0)];
}

// Times `command` on every iteration, with `folder` emptied outside the timing.
void TimeFromEmpty(benchmark::State& state, const std::string& command, const fs::path& folder,
                   const char* failure) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
    if (Run(command) != 0) state.SkipWithError(failure);
  }
}

void BM_CurlParallel(benchmark::State& state) {
  World& world = TheWorld();
  const Set* set = CaseSet(state, world);
  if (!set) return;
  TimeFromEmpty(state,
                // --silent would still draw the progress meter of --parallel.
                "curl --no-progress-meter --fail --parallel --parallel-max 8 --create-dirs -K " +
                    world.CurlList(*set),
                world.Scratch() / "curl", "curl failed");
  state.SetLabel(set->label);
}

void BM_FetchCold(benchmark::State& state) {
  World& world = TheWorld();
  const Set* set = CaseSet(state, world);
  if (!set) return;
  const fs::path cache = world.Scratch() / "cold-cache";
  TimeFromEmpty(state, FetchCommand(world, *set, cache), cache, "fetch failed");
  state.SetLabel(set->label);
}

void BM_FetchWarm(benchmark::State& state) {
  World& world = TheWorld();
  const Set* set = CaseSet(state, world);
  if (!set) return;
  const fs::path cache = world.Scratch() / ("warm-cache-" + std::to_string(state.range(0)));
  const std::string command = FetchCommand(world, *set, cache);
  if (Run(command) != 0) return state.SkipWithError("fetch failed");
  for (auto _ : state) {
    if (Run(command) != 0) state.SkipWithError("fetch failed");
  }
  state.SetLabel(set->label);
}

// The folder root, cold cache: no network, the same scheduling.
void BM_FetchColdFromFolder(benchmark::State& state) {
  World& world = TheWorld();
  const Set* set = CaseSet(state, world);
  if (!set) return;
  const fs::path cache = world.Scratch() / "folder-cache";
  TimeFromEmpty(state, FetchCommand(world, *set, cache, true), cache, "fetch failed");
  state.SetLabel(set->label);
}

// The manager alone on the real backend, in this process.
void BM_ManagerCold(benchmark::State& state) {
  World& world = TheWorld();
  const Set* found = CaseSet(state, world);
  if (!found) return;
  const Set& set = *found;
  const fs::path cache = world.Scratch() / "manager-cache";
  std::vector<std::string> requests;
  for (int i = 0; i < set.bundles; ++i) requests.push_back(Name(i) + ".assetBundle");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(cache);
    {
      Platform::CapturingLogSink log;
      const Platform::ScopedLogSink quiet(log);
      Engine::EngineOptions options;
      options.application.platform = Engine::RuntimePlatform::Windows;
      options.resourcesFolder = world.Platform(set) / "resources";
      Engine::ScopedEngine engine(options);
      Engine::CurlDownloadBackend::Install({.cacheFolder = cache});
      Client::DownloadManager::SetManualUrl(world.RootUrl(set));
      Client::DownloadManager& manager = Client::DownloadManager::Instance();
      manager.SetDownloadThreadsCount(8);
      std::size_t filed = 0;
      manager.SetFiledListener([&](const Client::WWWRequest& request, bool) {
        ++filed;
        request.www->Dispose();
      });
      state.ResumeTiming();
      for (const std::string& request : requests) manager.StartDownload(request);
      while (filed < requests.size()) {
        const std::size_t before = filed;
        engine->Tick();
        if (filed == before) std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      state.PauseTiming();
      manager.SetFiledListener(nullptr);
    }
    state.ResumeTiming();
  }
  state.SetLabel(set.label);
}

BENCHMARK(BM_ManagerCold)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlParallel)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// Sets 2 and 3: the same 1,000 bundles flat and in chains of 100.
BENCHMARK(BM_FetchCold)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchColdFromFolder)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchWarm)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
