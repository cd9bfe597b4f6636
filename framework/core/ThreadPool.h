// ThreadPool: the shared pool of background worker threads behind
// Loom::RunAsync and the framework's blocking work.
//
// Workers are background threads: detached, they never keep the process from
// ending. The pool grows a worker when a task arrives and none is idle, up to
// a cap; tasks run in the order they were posted when workers are free. At
// exit the pool stops its idle workers and waits a short, bounded time for
// busy ones; tasks not yet started are dropped. A task's exception is not
// caught (it ends the process, as an unhandled error on a background thread
// does). Post may be called from any thread. A build without threads (a
// browser page) starts no worker: Post queues the task for the frame loop
// instead (engine/platform/Background.h).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace VoGameFramework::Core {

class ThreadPool {
 public:
  explicit ThreadPool(size_t maxWorkers);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool, created on first use.
  static ThreadPool& Shared();

  // Runs `task` on a worker thread; returns at once.
  void Post(std::function<void()> task);
  // Worker threads alive now.
  size_t WorkerCount() const;
  // Stops idle workers, drops tasks not started, and waits a short bounded
  // time for busy workers. Later posts are ignored. The shared pool does this
  // at exit; the pool object itself stays valid for late callers.
  void Shutdown();

 private:
  struct State;
  static void WorkerMain(std::shared_ptr<State> state);
  std::shared_ptr<State> state;
};

}  // namespace VoGameFramework::Core
