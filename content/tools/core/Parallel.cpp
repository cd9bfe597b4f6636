/*
 * Threads claim indices from one shared counter, so a slow item holds up only the thread running
 * it. The caller waits until the pool has tried every index, then rethrows the first exception
 * caught.
 */
#include "content/tools/core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ContentTool {

namespace {
std::atomic<unsigned> gWorkers{0};
}

void SetWorkerCount(unsigned count) { gWorkers = count; }

unsigned WorkerCount() {
  unsigned n = gWorkers.load();
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  return n;
}

void ParallelFor(size_t n, const std::function<void(size_t)>& fn) {
  size_t threads = std::min<size_t>(n, WorkerCount());
  // One item or one worker runs inline on the caller's thread. Here an exception leaves at once
  // and skips the remaining indices, unlike in the pool.
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) fn(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::exception_ptr error;
  std::mutex errorLock;
  auto worker = [&] {
    for (;;) {
      size_t i = next.fetch_add(1);
      if (i >= n) return;
      try {
        fn(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorLock);
        if (!error) error = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace ContentTool
