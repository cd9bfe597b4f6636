/*
 * Folds the finished runs and the bot's counters into one line; with no runs or no crossings the
 * figures are 0 instead of a division by zero.
 */
#include "app/RunSummary.h"

#include <algorithm>
#include <cstdio>

#include "game/bot/AutoPlayer.h"

namespace GapstrideApp {

std::string FormatSummaryLine(const std::vector<RunRecord>& runs, const AutoPlayerStats& stats) {
  const size_t n = runs.size();
  double total = 0;
  int best = 0;
  for (const RunRecord& run : runs) {
    total += run.score;
    best = std::max(best, run.score);
  }
  const double mean = n ? total / static_cast<double>(n) : 0;
  // The leading 100.0 makes this floating-point arithmetic: 3 perfects in 8 crossings give 37.5.
  const double perfectRate = stats.crossings ? 100.0 * stats.perfects / stats.crossings : 0;
  const double cherriesPerRun = n ? static_cast<double>(stats.cherries) / static_cast<double>(n) : 0;
  char line[160];
  std::snprintf(line, sizeof line, "summary runs %zu mean %.2f best %d perfect %.1f%% cherries %.2f per run", n, mean,
                best, perfectRate, cherriesPerRun);
  return line;
}

}  // namespace GapstrideApp
