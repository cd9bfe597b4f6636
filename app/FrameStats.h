// FrameStats: the --frame-stats report. A component that reads the main
// thread's CPU clock at the start of every frame, so each sample is all the
// CPU one whole frame cost the main thread (input, game logic, drawing,
// presenting), while waiting for vsync or sleeping to hold the frame rate
// costs nothing. Summarize turns the samples into the figures printed at
// exit. Main thread only.
#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/core/Component.h"

namespace GapstrideApp {

struct FrameStatsSummary {
  int64_t frames = 0;
  double medianMs = 0, p95Ms = 0, p99Ms = 0, maxMs = 0;
  int64_t overBudget = 0;  // frames above kFrameBudgetMs
};

constexpr double kFrameBudgetMs = 16.7;

// Percentiles by the nearest rank; an empty list gives all zeros.
FrameStatsSummary Summarize(std::vector<double> frameMs);
// "frame-stats: frames 1200, median 0.81 ms, p95 ..., over 16.7 ms 0"
void PrintFrameStats(const FrameStatsSummary& summary, std::ostream& out);
// Which frames were over budget, so that a slow one can be found again:
// "frame-stats: slow frames 32 (64.60 ms), 36 (29.10 ms)", the first
// `limit` of them in frame order (frame 1 is the first one measured), then
// how many more; nothing when none was slow.
void PrintSlowFrames(const std::vector<double>& frameMs, std::ostream& out, size_t limit = 20);

class FrameStats : public Gs::Component {
 public:
  const std::vector<double>& samples() const { return frameMs; }

 protected:
  void Update() override;

 private:
  std::vector<double> frameMs;
  double lastCpuMs = -1;
};

}  // namespace GapstrideApp
