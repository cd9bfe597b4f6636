#include "framework/core/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/Background.h"

namespace VoGameFramework::Core {

// Shared by the pool and every worker, so a worker that outlives the pool
// object (a busy one at exit) still has valid state to finish with.
struct ThreadPool::State {
  std::mutex mutex;
  std::condition_variable work;    // a task arrived, or stopping
  std::condition_variable exited;  // a worker left
  std::deque<std::function<void()>> tasks;
  size_t maxWorkers = 1;
  size_t workers = 0;
  size_t idle = 0;
  bool stopping = false;
};

ThreadPool::ThreadPool(size_t maxWorkers) : state(std::make_shared<State>()) {
  state->maxWorkers = std::max<size_t>(1, maxWorkers);
}

ThreadPool::~ThreadPool() { Shutdown(); }

void ThreadPool::Shutdown() {
  std::unique_lock lock(state->mutex);
  state->stopping = true;
  state->tasks.clear();
  state->work.notify_all();
  // Idle workers leave at once; a busy one gets a moment to finish, no more.
  state->exited.wait_for(lock, std::chrono::milliseconds(500), [&] { return state->workers == 0; });
}

namespace {
ThreadPool* sharedPool = nullptr;
void ShutdownShared() { sharedPool->Shutdown(); }
}  // namespace

ThreadPool& ThreadPool::Shared() {
  // Never destroyed, so a straggler posting during exit finds a stopped pool
  // rather than a destroyed one.
  static ThreadPool* pool = [] {
    sharedPool = new ThreadPool(std::max(4u, std::thread::hardware_concurrency()) * 2);
    std::atexit(ShutdownShared);
    return sharedPool;
  }();
  return *pool;
}

void ThreadPool::Post(std::function<void()> task) {
  std::lock_guard lock(state->mutex);
  if (state->stopping) return;
  if (!Gs::Background::HasThreads()) {
    // No threads to be had: the frame loop runs it, a slice per frame.
    Gs::Background::Enqueue(std::move(task));
    return;
  }
  state->tasks.push_back(std::move(task));
  if (state->idle < state->tasks.size() && state->workers < state->maxWorkers) {
    ++state->workers;
    std::thread(WorkerMain, state).detach();
  } else {
    state->work.notify_one();
  }
}

size_t ThreadPool::WorkerCount() const {
  std::lock_guard lock(state->mutex);
  return state->workers;
}

void ThreadPool::WorkerMain(std::shared_ptr<State> s) {
  std::unique_lock lock(s->mutex);
  while (true) {
    ++s->idle;
    s->work.wait(lock, [&] { return s->stopping || !s->tasks.empty(); });
    --s->idle;
    if (s->stopping) break;
    std::function<void()> task = std::move(s->tasks.front());
    s->tasks.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // the task's captures go before the lock is taken again
    lock.lock();
  }
  --s->workers;
  s->exited.notify_all();
}

}  // namespace VoGameFramework::Core
