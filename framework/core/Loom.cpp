/*
 * Callers append items and cancel requests under each queue's lock; once a frame Update applies
 * the cancels, moves whatever is due from both queues into dueActions and runs it with no lock
 * held. A cancel therefore takes effect only at the next drain, and one made by a running action
 * cannot stop an item already moved to dueActions. The frame count goes up last, so a next-frame
 * item queued by a running action carries the current count and waits for the following drain.
 */
#include "framework/core/Loom.h"

#include <algorithm>
#include <unordered_set>

#include "engine/time/Time.h"
#include "framework/core/ThreadPool.h"

namespace VoGameFramework::Core {

namespace {

// fetch_add returns the old value, so one is added again to get the new one: the first id is 1.
int NextId(std::atomic<int32_t>& lastId) {
  // Wraps like the 32-bit counter it is; the arithmetic is done unsigned.
  return static_cast<int32_t>(static_cast<uint32_t>(lastId.fetch_add(1, std::memory_order_relaxed)) + 1u);
}

void ApplyCancels(std::vector<DelayedQueueItem>& queue, std::vector<int>& cancelled) {
  if (cancelled.empty()) return;
  if (cancelled.size() == 1) {
    int id = cancelled.front();
    std::erase_if(queue, [id](const DelayedQueueItem& item) { return item.id == id; });
  } else {
    std::unordered_set<int> ids(cancelled.begin(), cancelled.end());
    std::erase_if(queue, [&ids](const DelayedQueueItem& item) { return ids.contains(item.id); });
  }
  // Ids that matched nothing are dropped too; kept, they could remove a later item once the
  // counter wraps.
  cancelled.clear();
}

}  // namespace

int Loom::QueueOnMainThread(std::function<void()> action, float dt) {
  std::lock_guard lock(delayedLock);
  int id = NextId(lastId);
  delayedQueue.push_back({id, dt, std::move(action), 0});
  return id;
}

int Loom::QueueOnMainThreadNextFrame(std::function<void()> action) {
  std::lock_guard lock(nextFrameLock);
  int id = NextId(lastId);
  nextFrameQueue.push_back({id, 0, std::move(action), frameCounter.load(std::memory_order_relaxed)});
  return id;
}

void Loom::CancelQueueOnMainThreadByID(int id) {
  std::lock_guard lock(delayedLock);
  cancelledDelayedIds.push_back(id);
}

void Loom::CancelQueueOnMainThreadNextFrameByID(int id) {
  std::lock_guard lock(nextFrameLock);
  cancelledNextFrameIds.push_back(id);
}

void Loom::RunAsync(std::function<void()> action) { ThreadPool::Shared().Post(std::move(action)); }

size_t Loom::DelayedCount() const {
  std::lock_guard lock(delayedLock);
  return delayedQueue.size();
}

size_t Loom::NextFrameCount() const {
  std::lock_guard lock(nextFrameLock);
  return nextFrameQueue.size();
}

void Loom::Update() {
  {
    std::lock_guard lock(delayedLock);
    ApplyCancels(delayedQueue, cancelledDelayedIds);
    dueActions.clear();
    if (!delayedQueue.empty()) {
      const float elapsed = Gs::Time::deltaTime();
      size_t kept = 0;
      for (DelayedQueueItem& item : delayedQueue) {
        // With dt 0.05 and frames of 0.02 the rest goes 0.03, 0.01, -0.01, so the item runs in the
        // third drain.
        item.dtime -= elapsed;
        if (item.dtime <= 0) {
          dueActions.push_back(std::move(item));
        } else {
          // Until an item has been taken out, the slot at kept is the item itself; the test avoids
          // moving a std::function onto itself.
          if (&delayedQueue[kept] != &item) delayedQueue[kept] = std::move(item);
          ++kept;
        }
      }
      delayedQueue.resize(kept);
    }
  }
  {
    std::lock_guard lock(nextFrameLock);
    ApplyCancels(nextFrameQueue, cancelledNextFrameIds);
    const int64_t frame = frameCounter.load(std::memory_order_relaxed);
    // Walked from the newest item back, so items due together run newest first.
    for (size_t i = nextFrameQueue.size(); i-- > 0;) {
      // An item queued at count 7 stays while frame is 7 and goes when it is 8. Moving leaves its
      // integer frameIndex intact, so the erase below still finds it.
      if (nextFrameQueue[i].frameIndex < frame) dueActions.push_back(std::move(nextFrameQueue[i]));
    }
    std::erase_if(nextFrameQueue, [frame](const DelayedQueueItem& item) { return item.frameIndex < frame; });
  }
  // No lock held: actions may queue and cancel. An exception leaves here and
  // the remaining due items of this drain are dropped with dueActions.
  for (size_t i = 0; i < dueActions.size(); ++i) {
    std::function<void()> func = std::move(dueActions[i].func);
    func();
  }
  dueActions.clear();
  frameCounter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace VoGameFramework::Core
