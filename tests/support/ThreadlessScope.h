// ThreadlessScope: a test's stretch of the thread-less (browser) form of
// background work. It drops anything left queued, unrun, on both ends (its
// captures may be gone), and gives the build's own form back at the end.
// Main thread only; one at a time.
#pragma once
#include "engine/platform/Background.h"

namespace Gs {

class ThreadlessScope {
 public:
  ThreadlessScope() {
    Background::DiscardQueuedForTesting();
    Background::SetThreadsForTesting(false);
  }
  ~ThreadlessScope() {
    Background::DiscardQueuedForTesting();
    Background::SetThreadsForTesting(true);
  }
  ThreadlessScope(const ThreadlessScope&) = delete;
  ThreadlessScope& operator=(const ThreadlessScope&) = delete;
};

}  // namespace Gs
