// A small pool of threads for the download cache's disk work: reading and
// checking entries on a hit, making the file of a miss, writing bodies as they
// arrive, renaming finished ones into place. The transfer loop hands that work
// here so that it seldom waits on the disk (creating a file costs more than
// receiving a small body), and several files are made at once.
// With zero threads, Run() does the job at once on the calling thread.
// Thread-safety: Run() may be called from any thread. The destructor finishes
// the jobs already queued, then joins the threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::internal {

class DownloadCacheWorkers {
 public:
  explicit DownloadCacheWorkers(std::size_t threads);
  ~DownloadCacheWorkers();
  DownloadCacheWorkers(const DownloadCacheWorkers&) = delete;
  DownloadCacheWorkers& operator=(const DownloadCacheWorkers&) = delete;

  // Runs `job` (a callable, possibly move-only) on a worker thread.
  template <typename Job>
  void Run(Job job) {
    // std::function needs a copyable callable; the shared state makes one.
    auto shared = std::make_shared<Job>(std::move(job));
    Post([shared] { (*shared)(); });
  }

 private:
  void Post(std::function<void()> job);
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace Engine::internal
