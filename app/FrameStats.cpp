/*
 * Measures the CPU time the main thread spends per frame and reports it. Update stores the
 * difference between successive clock readings; Summarize sorts a copy of those samples for the
 * percentiles, and PrintSlowFrames walks them in their recorded order to name the frames over
 * budget.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>

namespace GapstrideApp {

namespace {

// The clock belongs to the calling thread, so two readings can be subtracted only when taken on
// the same one.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The rank counts from 1: with 10 samples, 0.95 gives 9.5, rounded up to 10, so the last element.
// `sorted` must not be empty; Summarize returns early for that.
double NearestRank(const std::vector<double>& sorted, double fraction) {
  const auto n = static_cast<double>(sorted.size());
  const auto rank = static_cast<size_t>(std::max(1.0, std::ceil(fraction * n)));
  return sorted[std::min(rank, sorted.size()) - 1];
}

}  // namespace

FrameStatsSummary Summarize(std::vector<double> frameMs) {
  FrameStatsSummary s;
  if (frameMs.empty()) return s;
  std::sort(frameMs.begin(), frameMs.end());
  s.frames = static_cast<int64_t>(frameMs.size());
  s.medianMs = NearestRank(frameMs, 0.50);
  s.p95Ms = NearestRank(frameMs, 0.95);
  s.p99Ms = NearestRank(frameMs, 0.99);
  s.maxMs = frameMs.back();
  s.overBudget = std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > kFrameBudgetMs; });
  return s;
}

// The fixed notation and the last precision stay set on `out` afterwards.
void PrintFrameStats(const FrameStatsSummary& s, std::ostream& out) {
  out << std::fixed << std::setprecision(2) << "frame-stats: frames " << s.frames << ", median " << s.medianMs
      << " ms, p95 " << s.p95Ms << " ms, p99 " << s.p99Ms << " ms, max " << s.maxMs << " ms, over "
      << std::setprecision(1) << kFrameBudgetMs << " ms " << s.overBudget << '\n';
}

void PrintSlowFrames(const std::vector<double>& frameMs, std::ostream& out, size_t limit) {
  size_t listed = 0, more = 0;
  for (size_t i = 0; i < frameMs.size(); ++i) {
    if (frameMs[i] <= kFrameBudgetMs) continue;
    if (listed == limit) {
      ++more;
      continue;
    }
    out << (listed == 0 ? "frame-stats: slow frames " : ", ") << i + 1 << " (" << std::fixed << std::setprecision(2)
        << frameMs[i] << " ms)";
    ++listed;
  }
  if (more > 0) out << " and " << more << " more";
  if (listed > 0) out << '\n';
}

// The first frame only starts the clock: what ran before it is start-up.
void FrameStats::Update() {
  const double now = ThreadCpuMs();
  // A negative lastCpuMs means no reading yet, so three updates give two samples.
  if (lastCpuMs >= 0) frameMs.push_back(now - lastCpuMs);
  lastCpuMs = now;
}

}  // namespace GapstrideApp
