// Loom: the main thread's work queue. Any thread may queue an action to run on
// the main thread after a delay of frame time or in a later frame, cancel it by
// id, or hand an action to the shared thread pool. Loom's per-frame hook (its
// Update, on the main thread) drains both queues.
//
// Threading: QueueOnMainThread, QueueOnMainThreadNextFrame, the two cancel
// operations and RunAsync may be called from any thread. Each queue has its
// own lock, which also guards its cancel list; the drain holds one lock at a
// time, only while moving items, and never while running actions, so an
// action may queue or cancel freely. Ids come from one atomic counter and are
// unique across both queues. Get the instance on the main thread before
// handing it to workers: creating it touches the scene.
//
// Drain order: delayed items that fell due (in queue order), then next-frame
// items that fell due (newest first). An action's exception leaves the drain:
// the rest of that drain's due items are dropped and the frame count stays.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/core/MonoSingleton.h"

namespace VoGameFramework::Core {

struct DelayedQueueItem {
  int id = 0;
  float dtime = 0;  // seconds left (delayed queue)
  std::function<void()> func;
  int64_t frameIndex = 0;  // drain count when queued (next-frame queue)
};

class Loom : public MonoSingleton<Loom> {
 public:
  // Runs `action` on the main thread once `dt` seconds of (scaled) frame time
  // have passed; dt <= 0 runs it in the next drain. Returns the item's id.
  int QueueOnMainThread(std::function<void()> action, float dt);
  // Runs `action` in the first drain that starts after the current one (or,
  // between drains, after the next one). Returns the item's id.
  int QueueOnMainThreadNextFrame(std::function<void()> action);
  // The next drain removes the item with that id from the delayed queue /
  // from the next-frame queue; an id not queued there is ignored.
  void CancelQueueOnMainThreadByID(int id);
  void CancelQueueOnMainThreadNextFrameByID(int id);
  // Runs `action` on a background thread of the shared pool; returns at once.
  void RunAsync(std::function<void()> action);

  // Completed drains so far.
  int64_t FrameCounter() const { return frameCounter.load(std::memory_order_relaxed); }
  // Items waiting in each queue (for diagnostics and tests).
  size_t DelayedCount() const;
  size_t NextFrameCount() const;

 protected:
  // The drain.
  void Update() override;

 private:
  mutable std::mutex delayedLock;
  std::vector<DelayedQueueItem> delayedQueue;
  std::vector<int> cancelledDelayedIds;

  mutable std::mutex nextFrameLock;
  std::vector<DelayedQueueItem> nextFrameQueue;
  std::vector<int> cancelledNextFrameIds;

  std::vector<DelayedQueueItem> dueActions;  // drain only
  // Written by the drain only, read by any thread queueing a next-frame item.
  std::atomic<int64_t> frameCounter{0};
  std::atomic<int32_t> lastId{0};
};

}  // namespace VoGameFramework::Core
