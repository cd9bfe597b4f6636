#include "engine/platform/Background.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace Gs::Background {

namespace {

// Emscripten without -pthread has no threads; every other build does.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kBuildHasThreads = false;
#else
constexpr bool kBuildHasThreads = true;
#endif

std::atomic<bool> threads{kBuildHasThreads};

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
};

Queue& TheQueue() {
  static Queue* queue = new Queue;  // never destroyed: a task may be posted during exit
  return *queue;
}

// The oldest task, or an empty function.
std::function<void()> TakeOne() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  if (q.tasks.empty()) return {};
  std::function<void()> task = std::move(q.tasks.front());
  q.tasks.pop_front();
  return task;
}

}  // namespace

bool HasThreads() { return threads.load(std::memory_order_relaxed); }

void SetThreadsForTesting(bool on) { threads.store(on && kBuildHasThreads, std::memory_order_relaxed); }

void DiscardQueuedForTesting() {
  std::deque<std::function<void()>> dropped;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    dropped.swap(q.tasks);
  }
}

void Start(std::function<void()> work) {
  if (HasThreads()) {
    std::thread(std::move(work)).detach();
    return;
  }
  Enqueue(std::move(work));
}

void Enqueue(std::function<void()> task) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back(std::move(task));
}

size_t QueuedCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.tasks.size();
}

size_t RunQueued(std::chrono::steady_clock::duration budget) {
  const auto end = std::chrono::steady_clock::now() + budget;
  // Only what was queued when the slice began: a task that posts another
  // does not keep this frame going.
  size_t limit = QueuedCount();
  size_t ran = 0;
  while (ran < limit) {
    std::function<void()> task = TakeOne();
    if (!task) break;
    task();
    ++ran;
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return ran;
}

void WaitUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (HasThreads()) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      continue;
    }
    std::function<void()> task = TakeOne();
    if (!task) return;  // nothing left that could make it true
    task();
  }
}

}  // namespace Gs::Background
