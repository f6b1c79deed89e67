// Wall time of fetching 200 files of 1 MB and 2000 files of 10 KB from a local
// nginx with 8 transfers at a time, through the engine (ticking unthrottled)
// and its real download backend, beside `curl --parallel --parallel-max 8`
// fetching the same URLs in the same run. Each engine figure carries its
// ratio to curl's time over the same iterations ("x_curl", curl run just
// before each engine run) and the cost of one frame on the main thread
// (tick_mean_us, tick_max_us).
//
// Variants: plain downloads with the worker-thread driver (the default), the
// same with the frame-pumped driver, and cached downloads into an empty cache
// (each file written, synced and renamed into place).
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/internal/download_cache_testing.h"
#include "tests/integration/downloads/nginx_server.h"
#include "tests/integration/downloads/test_processes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Driver = Engine::CurlDownloadBackend::Driver;

constexpr std::size_t kParallel = 8;

struct FileSet {
  const char* name;
  std::size_t count;
  std::size_t size;
};
constexpr FileSet kLarge{"large", 200, 1024 * 1024};
constexpr FileSet kSmall{"small", 2000, 10 * 1024};

// The served files, nginx, and curl's figures, made once for the whole run.
class Fixture {
 public:
  static Fixture& Get() {
    static Fixture fixture;
    return fixture;
  }

  bool Ready(benchmark::State& state) {
    if (!nginx_) state.SkipWithError(("nginx: " + whyNot_).c_str());
    return nginx_ != nullptr;
  }
  const std::vector<std::string>& Urls(const FileSet& set) { return urls_[set.name]; }
  fs::path CurlConfig(const FileSet& set) {
    return folder_.path() / (std::string(set.name) + ".curl");
  }
  fs::path Scratch() const { return folder_.path() / "scratch"; }

 private:
  Fixture() {
    for (const FileSet& set : {kLarge, kSmall}) {
      const fs::path dir = folder_.path() / "www" / set.name;
      fs::create_directories(dir);
      const auto bytes = Engine::internal::PatternBytes(set.size);
      for (std::size_t i = 0; i < set.count; ++i) {
        Engine::internal::WriteWholeFile(dir / fmt::format("{}.bin", i), bytes);
      }
    }
    nginx_ = DownloadTesting::NginxServer::Start(folder_.path() / "www", folder_.path() / "nginx",
                                                 whyNot_);
    if (!nginx_) return;
    for (const FileSet& set : {kLarge, kSmall}) {
      std::ofstream config(CurlConfig(set));
      for (std::size_t i = 0; i < set.count; ++i) {
        urls_[set.name].push_back(nginx_->Url(fmt::format("/{}/{}.bin", set.name, i)));
        config << "url = \"" << urls_[set.name].back() << "\"\noutput = \"/dev/null\"\n";
      }
    }
  }

  Engine::internal::TempFolder folder_{"downloads_bench"};
  std::unique_ptr<DownloadTesting::NginxServer> nginx_;
  std::string whyNot_;
  std::map<std::string, std::vector<std::string>> urls_;
};

// One run of curl over every URL of the set; its wall time, or a negative
// value when curl is missing or fails.
double RunCurl(Fixture& fixture, const FileSet& set) {
  static const auto curl = DownloadTesting::FindProgram("curl");
  if (!curl) return -1;
  const auto start = Clock::now();
  const int code = DownloadTesting::Run({curl->string(), "--silent", "--fail", "--parallel",
                                         "--parallel-max", std::to_string(kParallel), "--config",
                                         fixture.CurlConfig(set).string()});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return code == 0 ? seconds : -1;
}

void BM_Curl(benchmark::State& state, FileSet set) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.Ready(state)) return;
  for (auto _ : state) {
    const double seconds = RunCurl(fixture, set);
    if (seconds < 0) return state.SkipWithError("curl is missing or failed");
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.count * set.size));
}

// One fetch of every URL of the set through the engine; the frame costs are
// added to `frames` and `worstFrame`.
bool FetchThroughEngine(const std::vector<std::string>& urls, std::size_t size, Driver driver,
                        bool cached, const fs::path& scratch, double& seconds,
                        std::uint64_t& frames, double& frameSeconds, double& worstFrame) {
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  Engine::EngineOptions options;
  options.application.persistentDataPath = scratch.string();
  Engine::ScopedEngine engine(options);
  Engine::CurlDownloadBackend::Install({.driver = driver});

  std::vector<std::unique_ptr<Engine::IDownloadHandle>> running;
  std::size_t next = 0;
  bool allGood = true;
  const auto start = Clock::now();
  while (next < urls.size() || !running.empty()) {
    while (running.size() < kParallel && next < urls.size()) {
      running.push_back(cached ? Engine::Downloads::DownloadCached(urls[next], 1, std::nullopt)
                               : Engine::Downloads::Download(urls[next]));
      ++next;
    }
    const auto tickStart = Clock::now();
    engine->Tick();
    const double tick = std::chrono::duration<double>(Clock::now() - tickStart).count();
    frameSeconds += tick;
    worstFrame = std::max(worstFrame, tick);
    ++frames;
    std::erase_if(running, [&](const auto& handle) {
      if (!handle->IsDone()) return false;
      allGood = allGood && handle->Error().empty() && handle->Bytes().size() == size;
      return true;
    });
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return allGood;
}

void BM_Engine(benchmark::State& state, FileSet set, Driver driver, bool cached) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.Ready(state)) return;
  double total = 0;
  double curlTotal = 0;
  double frameSeconds = 0;
  double worstFrame = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    // curl runs right before each engine run, so that both see the same load
    // on the machine; x_curl is the ratio of the paired sums.
    const double curlSeconds = RunCurl(fixture, set);
    if (curlSeconds < 0) return state.SkipWithError("curl is missing or failed");
    curlTotal += curlSeconds;
    double seconds = 0;
    if (!FetchThroughEngine(fixture.Urls(set), set.size, driver, cached, fixture.Scratch(), seconds,
                            frames, frameSeconds, worstFrame)) {
      return state.SkipWithError("a download failed");
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["x_curl"] = total / curlTotal;
  state.counters["tick_mean_us"] = 1e6 * frameSeconds / static_cast<double>(frames);
  state.counters["tick_max_us"] = 1e6 * worstFrame;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.count * set.size));
}

void Timed(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

void Register() {
  for (const FileSet& set : {kLarge, kSmall}) {
    const std::string name = set.name;
    Timed(benchmark::RegisterBenchmark(("curl_parallel_8/" + name).c_str(), BM_Curl, set));
    Timed(benchmark::RegisterBenchmark(("engine_worker_thread/" + name).c_str(), BM_Engine, set,
                                       Driver::kWorkerThread, false));
    Timed(benchmark::RegisterBenchmark(("engine_frame_pump/" + name).c_str(), BM_Engine, set,
                                       Driver::kFramePump, false));
    Timed(benchmark::RegisterBenchmark(("engine_worker_thread_cached/" + name).c_str(), BM_Engine,
                                       set, Driver::kWorkerThread, true));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
