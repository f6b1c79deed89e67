// Wall time of fetching 200 files of 1 MB and 2000 files of 10 KB from a local
// nginx with 8 transfers at a time through the engine (ticking unthrottled)
// and its real download backend. Every engine figure is paired with a curl
// baseline run just before it over the same URLs, so both see the same load;
// "x_<baseline>" is the ratio of the paired sums, and tick_mean_us and
// tick_max_us the cost of one frame on the main thread.
//
// Baselines (the plain way to do the same work):
//   curl_parallel_8            curl --parallel --parallel-max 8, bodies to /dev/null
//   curl_parallel_8_files      the same, each body written to its own file
//                              (what the cache does)
//   curl_https_http1_8         over HTTPS, --http1.1 --parallel --parallel-max 8
//   curl_https_http2           over HTTPS, --http2 --parallel (one multiplexed
//                              connection)
// Engine variants: plain downloads on the worker-thread driver (the default)
// and on the frame-pumped one, against curl_parallel_8; cached downloads into
// an empty cache (each body written to its file and renamed into place),
// against curl_parallel_8_files; plain downloads over HTTPS with HTTP/2 from
// an nginx offering it (self-signed certificate trusted for the run), against
// both HTTPS baselines.
//
// Run with repetitions and interleaving and read the medians:
//   downloads_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/testing/download_files.h"
#include "tests/support/nginx_server.h"
#include "tests/support/test_processes.h"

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

enum class Baseline { kCurl, kCurlFiles, kCurlHttp1Tls, kCurlHttp2Tls };

const char* BaselineName(Baseline baseline) {
  switch (baseline) {
    case Baseline::kCurl:
      return "curl_parallel_8";
    case Baseline::kCurlFiles:
      return "curl_parallel_8_files";
    case Baseline::kCurlHttp1Tls:
      return "curl_https_http1_8";
    case Baseline::kCurlHttp2Tls:
      return "curl_https_http2";
  }
  return "";
}

bool OverTls(Baseline baseline) {
  return baseline == Baseline::kCurlHttp1Tls || baseline == Baseline::kCurlHttp2Tls;
}

// The served files, both nginx servers (HTTP, and HTTPS with HTTP/2), and
// curl's configurations, made once for the whole run.
class Fixture {
 public:
  static Fixture& Get() {
    static Fixture fixture;
    return fixture;
  }

  bool Ready(benchmark::State& state, bool tls) {
    if (!nginx_) state.SkipWithError(("nginx: " + whyNot_).c_str());
    if (nginx_ && tls && !https_) state.SkipWithError(("nginx over TLS: " + whyNot_).c_str());
    return nginx_ != nullptr && (!tls || https_ != nullptr);
  }
  const std::vector<std::string>& Urls(const FileSet& set, bool tls) {
    return urls_[Key(set, tls)];
  }
  fs::path CurlConfig(const FileSet& set, Baseline baseline) {
    return folder_.path() / fmt::format("{}-{}.curl", set.name, BaselineName(baseline));
  }
  fs::path Scratch() const { return folder_.path() / "scratch"; }
  fs::path CaFile() const { return tls_ ? tls_->certificate : fs::path(); }

 private:
  static std::string Key(const FileSet& set, bool tls) {
    return std::string(set.name) + (tls ? "-tls" : "");
  }

  Fixture() {
    for (const FileSet& set : {kLarge, kSmall}) {
      const fs::path dir = folder_.path() / "www" / set.name;
      fs::create_directories(dir);
      const auto bytes = Engine::test_support::PatternBytes(set.size);
      for (std::size_t i = 0; i < set.count; ++i) {
        Engine::test_support::WriteWholeFile(dir / fmt::format("{}.bin", i), bytes);
      }
    }
    nginx_ = DownloadTesting::NginxServer::Start(folder_.path() / "www", folder_.path() / "nginx",
                                                 whyNot_);
    if (!nginx_) return;
    tls_ = DownloadTesting::MakeSelfSignedCertificate(folder_.path(), "DNS:localhost", whyNot_);
    if (tls_) {
      https_ = DownloadTesting::NginxServer::Start(
          folder_.path() / "www", folder_.path() / "nginx-tls", whyNot_,
          DownloadTesting::NginxServer::Tls{tls_->certificate, tls_->privateKey});
    }
    for (const FileSet& set : {kLarge, kSmall}) {
      for (bool tls : {false, true}) {
        if (tls && !https_) continue;
        auto& urls = urls_[Key(set, tls)];
        for (std::size_t i = 0; i < set.count; ++i) {
          urls.push_back((tls ? https_ : nginx_)->Url(fmt::format("/{}/{}.bin", set.name, i)));
        }
      }
      for (Baseline baseline : {Baseline::kCurl, Baseline::kCurlFiles, Baseline::kCurlHttp1Tls,
                                Baseline::kCurlHttp2Tls}) {
        if (OverTls(baseline) && !https_) continue;
        std::ofstream config(CurlConfig(set, baseline));
        const auto& urls = Urls(set, OverTls(baseline));
        for (std::size_t i = 0; i < urls.size(); ++i) {
          const std::string output = baseline == Baseline::kCurlFiles
                                         ? (Scratch() / fmt::format("{}.bin", i)).string()
                                         : "/dev/null";
          config << "url = \"" << urls[i] << "\"\noutput = \"" << output << "\"\n";
        }
      }
    }
  }

  Engine::test_support::TempFolder folder_{"downloads_bench"};
  std::unique_ptr<DownloadTesting::NginxServer> nginx_;
  std::unique_ptr<DownloadTesting::NginxServer> https_;
  std::optional<DownloadTesting::TlsFiles> tls_;
  std::string whyNot_;
  std::map<std::string, std::vector<std::string>> urls_;
};

// One run of a curl baseline over every URL of the set; its wall time, or a
// negative value when curl is missing or fails.
double RunCurl(Fixture& fixture, const FileSet& set, Baseline baseline) {
  static const auto curl = DownloadTesting::FindProgram("curl");
  if (!curl) return -1;
  std::error_code ignored;
  fs::remove_all(fixture.Scratch(), ignored);
  fs::create_directories(fixture.Scratch(), ignored);
  std::vector<std::string> args = {curl->string(), "--silent", "--fail", "--parallel"};
  switch (baseline) {
    case Baseline::kCurl:
    case Baseline::kCurlFiles:
      args.insert(args.end(), {"--parallel-max", std::to_string(kParallel)});
      break;
    case Baseline::kCurlHttp1Tls:
      args.insert(args.end(), {"--http1.1", "--parallel-max", std::to_string(kParallel)});
      break;
    case Baseline::kCurlHttp2Tls:
      args.insert(args.end(), {"--http2", "--parallel-max", std::to_string(kParallel)});
      break;
  }
  if (OverTls(baseline)) args.insert(args.end(), {"--cacert", fixture.CaFile().string()});
  args.insert(args.end(), {"--config", fixture.CurlConfig(set, baseline).string()});
  const auto start = Clock::now();
  const int code = DownloadTesting::Run(args);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return code == 0 ? seconds : -1;
}

void BM_Curl(benchmark::State& state, FileSet set, Baseline baseline) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.Ready(state, OverTls(baseline))) return;
  for (auto _ : state) {
    const double seconds = RunCurl(fixture, set, baseline);
    if (seconds < 0) return state.SkipWithError("curl is missing or failed");
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.count * set.size));
}

struct EngineRun {
  Driver driver = Driver::kWorkerThread;
  bool cached = false;
  bool tls = false;
};

// One fetch of every URL through the engine; the frame costs are added to
// `frames`, `frameSeconds` and `worstFrame`.
bool FetchThroughEngine(Fixture& fixture, const std::vector<std::string>& urls, std::size_t size,
                        EngineRun run, double& seconds, std::uint64_t& frames, double& frameSeconds,
                        double& worstFrame) {
  std::error_code ignored;
  fs::remove_all(fixture.Scratch(), ignored);
  Engine::EngineOptions options;
  options.application.persistentDataPath = fixture.Scratch().string();
  Engine::ScopedEngine engine(options);
  Engine::CurlDownloadBackend::Install(
      {.caFile = run.tls ? fixture.CaFile() : fs::path(), .driver = run.driver});

  std::vector<std::unique_ptr<Engine::IDownloadHandle>> running;
  std::size_t next = 0;
  bool allGood = true;
  const auto start = Clock::now();
  while (next < urls.size() || !running.empty()) {
    while (running.size() < kParallel && next < urls.size()) {
      running.push_back(Engine::Downloads::Download(
          urls[next],
          {.cacheVersion = run.cached ? std::optional(1u) : std::nullopt, .size = size}));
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

void BM_Engine(benchmark::State& state, FileSet set, EngineRun run,
               std::vector<Baseline> baselines) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.Ready(state, run.tls)) return;
  double total = 0;
  std::vector<double> baselineTotals(baselines.size(), 0.0);
  double frameSeconds = 0;
  double worstFrame = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    // The baselines run right before each engine run, so that all see the
    // same load on the machine.
    for (std::size_t i = 0; i < baselines.size(); ++i) {
      const double curlSeconds = RunCurl(fixture, set, baselines[i]);
      if (curlSeconds < 0) return state.SkipWithError("curl is missing or failed");
      baselineTotals[i] += curlSeconds;
    }
    double seconds = 0;
    if (!FetchThroughEngine(fixture, fixture.Urls(set, run.tls), set.size, run, seconds, frames,
                            frameSeconds, worstFrame)) {
      return state.SkipWithError("a download failed");
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  for (std::size_t i = 0; i < baselines.size(); ++i) {
    state.counters[std::string("x_") + BaselineName(baselines[i])] = total / baselineTotals[i];
  }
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
    for (Baseline baseline : {Baseline::kCurl, Baseline::kCurlFiles, Baseline::kCurlHttp1Tls,
                              Baseline::kCurlHttp2Tls}) {
      Timed(benchmark::RegisterBenchmark((std::string(BaselineName(baseline)) + "/" + name).c_str(),
                                         BM_Curl, set, baseline));
    }
    Timed(benchmark::RegisterBenchmark(("engine_worker_thread/" + name).c_str(), BM_Engine, set,
                                       EngineRun{}, std::vector{Baseline::kCurl}));
    Timed(benchmark::RegisterBenchmark(("engine_frame_pump/" + name).c_str(), BM_Engine, set,
                                       EngineRun{.driver = Driver::kFramePump},
                                       std::vector{Baseline::kCurl}));
    Timed(benchmark::RegisterBenchmark(("engine_worker_thread_cached/" + name).c_str(), BM_Engine,
                                       set, EngineRun{.cached = true},
                                       std::vector{Baseline::kCurlFiles}));
    Timed(benchmark::RegisterBenchmark(
        ("engine_https_http2/" + name).c_str(), BM_Engine, set, EngineRun{.tls = true},
        std::vector{Baseline::kCurlHttp1Tls, Baseline::kCurlHttp2Tls}));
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
