// The process the kill test kills: it keeps eight cached downloads running,
// round after round through every file and version, until it is killed. It
// evicts two thirds of what it downloaded, so that every round writes entries
// again while the rest is served from the cache.
//   download_kill_child CACHE_FOLDER BASE_URL ROUNDS   (ROUNDS 0: forever)
// With a finite ROUNDS it keeps everything of the last round and exits 0 when
// every download succeeded, else 1.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/download_cache.h"
#include "tests/integration/downloads/kill_test_content.h"

using namespace DownloadTesting;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: download_kill_child CACHE_FOLDER BASE_URL ROUNDS\n";
    return 2;
  }
  Engine::CurlDownloadBackend backend({.cacheFolder = argv[1]});
  const std::string baseUrl = argv[2];
  const long rounds = std::atol(argv[3]);
  constexpr std::size_t kParallel = 8;
  bool allGood = true;

  struct Job {
    int file;
    std::uint32_t version;
    std::string url;
  };
  std::vector<Job> jobs;
  for (long round = 0; rounds == 0 || round < rounds; ++round) {
    for (std::uint32_t version = 1; version <= kKillVersions; ++version) {
      for (int file = 0; file < kKillFiles; ++file) {
        jobs.push_back({file, version, baseUrl + "/file/" + KillFileName(file, version)});
      }
    }
    std::vector<std::pair<const Job*, std::unique_ptr<Engine::IDownloadHandle>>> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
      while (running.size() < kParallel && next < jobs.size()) {
        const Job& job = jobs[next++];
        running.emplace_back(
            &job, backend.DownloadCached(
                      job.url, job.version,
                      Engine::test_support::Crc32Of(KillFileBytes(job.file, job.version))));
      }
      backend.Pump();
      std::erase_if(running, [&](const auto& item) {
        const auto& [job, handle] = item;
        if (!handle->IsDone()) return false;
        if (!handle->Error().empty()) {
          std::cerr << handle->Url() << ": " << handle->Error() << "\n";
          allGood = false;
        } else if (round + 1 != rounds && (job->file + job->version + round) % 3 != 0) {
          backend.Cache()->Evict(
              {job->url, job->version,
               Engine::test_support::Crc32Of(KillFileBytes(job->file, job->version))});
        }
        return true;
      });
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    jobs.clear();
  }
  return allGood ? 0 : 1;
}
