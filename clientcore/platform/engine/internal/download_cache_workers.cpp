/*
 * Runs posted jobs on a fixed set of threads that take them in order from one mutex-guarded queue.
 */
#include "clientcore/platform/engine/internal/download_cache_workers.h"

namespace Engine::internal {

DownloadCacheWorkers::DownloadCacheWorkers(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

DownloadCacheWorkers::~DownloadCacheWorkers() {
  {
    // Without the lock, a worker about to sleep could miss the flag and the notify, and join()
    // would hang.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DownloadCacheWorkers::Post(std::function<void()> job) {
  // No worker would ever empty the queue.
  if (threads_.empty()) return job();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DownloadCacheWorkers::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and every queued job is done
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs unlocked, so other workers can take jobs meanwhile and a job may itself post more.
    job();
  }
}

}  // namespace Engine::internal
