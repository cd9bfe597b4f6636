// RunSummary: the one line a headless autoplay session ends with, so that
// what a bot achieved can be read at a glance and compared between settings:
//   "summary runs N mean M best B perfect P% cherries C per run"
// with the mean score to two decimals, the perfect rate (landings worth the
// bonus, of all successful landings) to one, and the cherries picked up and
// credited per finished run to two.
#pragma once
#include <string>
#include <vector>

#include "app/GameSession.h"

struct AutoPlayerStats;

namespace GapstrideApp {

std::string FormatSummaryLine(const std::vector<RunRecord>& runs, const AutoPlayerStats& stats);

}  // namespace GapstrideApp
