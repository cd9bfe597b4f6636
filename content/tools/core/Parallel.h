// ParallelFor: runs fn(0..n-1) on a few threads and rethrows the first error.
// The content tool draws atlases, clips and tracks independently, so each job
// owns its output slot and needs no locks.
#pragma once
#include <cstddef>
#include <functional>

namespace ContentTool {

// Threads to use for parallel work; 0 means one per hardware thread.
void SetWorkerCount(unsigned count);
unsigned WorkerCount();

void ParallelFor(size_t n, const std::function<void(size_t)>& fn);

}  // namespace ContentTool
