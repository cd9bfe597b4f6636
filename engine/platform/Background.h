// Background: where work that must not hold up the frame runs.
//
// On a build with threads (the desktop) background work runs on threads, as
// it always has: Post hands a task to the caller's pool, Async starts it on a
// thread of its own. A browser page without cross-origin isolation has no
// threads at all (a std::thread throws, std::async never returns), so there
// the same calls queue the work instead, and the frame loop runs the queue a
// slice per frame (RunQueued, called by Engine::Step); a caller that must
// have a result now (Wait, WaitUntil) runs the queue itself until it has it.
// Callers are written once, for both: they post or start the work, poll its
// future without blocking, and call Wait where they would have blocked.
//
// Threading: HasThreads, Async and Wait may be called from any thread;
// queued work runs only on the thread that calls RunQueued, Wait or
// WaitUntil (the main thread). SetThreadsForTesting is for tests, between
// frames, with no work queued.
#pragma once
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace Gs::Background {

// Whether work may go to other threads in this process.
bool HasThreads();
// Tests on the desktop run the thread-less form with false; true gives the
// build's own form back.
void SetThreadsForTesting(bool threads);
// Drops every queued task unrun (a test's leftovers, whose captures are gone).
void DiscardQueuedForTesting();

// Runs `work` on a thread of its own (detached) where there are threads,
// else queues it; nothing waits for it.
void Start(std::function<void()> work);

// Thread-less builds: adds `task` to the main-loop queue (runs in a later
// frame, in the order posted). With threads it is never called.
void Enqueue(std::function<void()> task);
// Runs queued tasks in posting order: at least one when any is queued, then
// more while `budget` has not run out. Tasks posted meanwhile wait for the
// next call. Returns how many ran.
size_t RunQueued(std::chrono::steady_clock::duration budget);
// Tasks waiting in the queue.
size_t QueuedCount();

// Runs queued tasks until `done` answers true or the queue is empty (the
// thread-less form); with threads, polls `done` with short sleeps.
void WaitUntil(const std::function<bool()>& done);

// `work` on a thread of its own where there are threads, else queued; the
// future becomes ready when it has run. Poll it with wait_for(0); before a
// blocking get, call Wait.
template <class F>
auto Async(F work) -> std::future<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  if (HasThreads()) return std::async(std::launch::async, std::move(work));
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
  std::future<R> result = task->get_future();
  Enqueue([task] { (*task)(); });
  return result;
}

// Blocks until `future` is ready; thread-less, by running the queue until
// its task has run.
template <class R>
void Wait(const std::future<R>& future) {
  if (HasThreads() || !future.valid()) {
    if (future.valid()) future.wait();
    return;
  }
  WaitUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
}

}  // namespace Gs::Background
