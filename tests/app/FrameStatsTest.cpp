// The --frame-stats figures: nearest-rank percentiles and the count over
// budget, and the component's one sample per frame after the first.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/FrameStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using GapstrideApp::FrameStatsSummary;
using GapstrideApp::Summarize;

TEST(FrameStats, PercentilesByNearestRankAndFramesOverBudget) {
  // 100 down to 1 ms: the ranks do not depend on the order frames came in.
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  struct Case {
    const char* name;
    std::vector<double> ms;
    FrameStatsSummary want;
  };
  // Nearest rank takes the sample at ceil(p * n) in sorted order, so each figure is a real sample
  // and not a blend. For three samples the median is rank ceil(1.5) = 2, giving 16.7, and p95 is
  // rank ceil(2.85) = 3, giving 16.71. In the hundred, 17 to 100 ms are over the 16.7 budget,
  // which makes 84.
  const Case cases[] = {
      {"none", {}, {0, 0, 0, 0, 0, 0}},
      {"one", {3.5}, {1, 3.5, 3.5, 3.5, 3.5, 0}},
      {"budget is not over", {16.7, 16.71, 1}, {3, 16.7, 16.71, 16.71, 16.71, 1}},
      {"hundred", hundred, {100, 50, 95, 99, 100, 84}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameStatsSummary s = Summarize(c.ms);
    EXPECT_EQ(s.frames, c.want.frames);
    EXPECT_DOUBLE_EQ(s.medianMs, c.want.medianMs);
    EXPECT_DOUBLE_EQ(s.p95Ms, c.want.p95Ms);
    EXPECT_DOUBLE_EQ(s.p99Ms, c.want.p99Ms);
    EXPECT_DOUBLE_EQ(s.maxMs, c.want.maxMs);
    EXPECT_EQ(s.overBudget, c.want.overBudget);
  }
}

TEST(FrameStats, OneSamplePerFrameAfterTheFirstAndAOneLineReport) {
  Gs::Engine engine;
  auto* stats = Gs::GameObject::Create("Stats")->AddComponent<GapstrideApp::FrameStats>();
  // Five steps leave four samples, as the first frame gives none.
  engine.StepFrames(5);
  ASSERT_EQ(stats->samples().size(), 4u);
  for (double ms : stats->samples()) EXPECT_GE(ms, 0);
  std::ostringstream out;
  GapstrideApp::PrintFrameStats(Summarize({1, 2, 30}), out);
  EXPECT_EQ(out.str(), "frame-stats: frames 3, median 2.00 ms, p95 30.00 ms, p99 30.00 ms, max 30.00 ms, over 16.7 ms 1\n");
}

TEST(FrameStats, SlowFramesAreListedByNumberInFrameOrderUpToALimit) {
  struct Case {
    const char* name;
    std::vector<double> ms;
    size_t limit;
    const char* want;
  };
  // Frame numbers count from 1, so the 64.6 at index 1 prints as frame 2, and a frame of exactly
  // 16.7 is not slow. The limit keeps the earliest slow frames, not the slowest: of 20, 30, 40 and
  // 50 the first two are listed and the others only counted.
  const Case cases[] = {
      {"none slow", {1, 16.7, 2}, 20, ""},
      {"two", {1, 64.6, 2, 2, 29.1}, 20, "frame-stats: slow frames 2 (64.60 ms), 5 (29.10 ms)\n"},
      {"over the limit", {20, 1, 30, 40, 50}, 2, "frame-stats: slow frames 1 (20.00 ms), 3 (30.00 ms) and 2 more\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    GapstrideApp::PrintSlowFrames(c.ms, out, c.limit);
    EXPECT_EQ(out.str(), c.want) << c.name;
  }
}

}  // namespace
