/*
 * Turns timed byte counts into one line of text. Each Add stores the latest counts and a sample;
 * Text then formats those counts with the speed that Rate takes from the oldest and newest samples
 * kept. Nothing here reads a clock, so the caller supplies the time.
 */
#include "fetch/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace GapstrideFetch {

namespace {
constexpr double kRateWindowSeconds = 3;
}

std::string FormatBytes(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  // 1536 becomes 1.5 with unit 1, "1.5 KiB". The limit of 4 keeps the index inside the table, so
  // larger values stay in TiB.
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  if (unit == 0) {
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", bytes, units[unit]);
  }
  return text;
}

std::string FormatDuration(double seconds) {
  if (seconds < 0 || !std::isfinite(seconds)) return "--:--";
  long total = std::lround(seconds);
  long h = total / 3600, m = (total / 60) % 60, s = total % 60;
  char text[32];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", h, m, s);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", m, s);
  }
  return text;
}

// Old samples leave from the front, but two always stay so that Rate still has a pair after a
// stall: with samples at 0, 1 and 5 seconds, only the first is dropped.
void ProgressLine::Add(double now, int64_t cur, int64_t all) {
  current = cur;
  total = all;
  samples.emplace_back(now, cur);
  while (samples.size() > 2 && now - samples.front().first > kRateWindowSeconds) samples.pop_front();
}

double ProgressLine::Rate() const {
  if (samples.size() < 2) return 0;
  double seconds = samples.back().first - samples.front().first;
  if (seconds <= 0) return 0;
  return std::max(0.0, static_cast<double>(samples.back().second - samples.front().second) / seconds);
}

std::string ProgressLine::Text(size_t width) const {
  if (samples.empty() || (current == 0 && total == 0)) return std::string("connecting...").substr(0, width);
  const double rate = Rate();
  std::string figures;
  if (total > 0) {
    // The -1 makes FormatDuration print "--:--" while nothing is moving.
    double left = rate > 0 ? static_cast<double>(total - current) / rate : -1;
    figures = FormatBytes(static_cast<double>(current)) + " / " + FormatBytes(static_cast<double>(total)) + "  " +
              FormatBytes(rate) + "/s  " + FormatDuration(left) + " left";
  } else {
    figures = FormatBytes(static_cast<double>(current)) + "  " + FormatBytes(rate) + "/s";
  }
  // A bar of one width throughout, so the line does not jump as the figures change.
  constexpr size_t barWidth = 24;
  // The 4 counts the two brackets and two spaces; at width 80 the bar is dropped once the figures
  // exceed 52 characters.
  if (total <= 0 || figures.size() + barWidth + 4 > width) return figures.substr(0, width);
  // Without the clamp, a count past the total would make the unsigned barWidth - filled wrap
  // around.
  const double done = std::clamp(static_cast<double>(current) / static_cast<double>(total), 0.0, 1.0);
  const size_t filled = static_cast<size_t>(done * static_cast<double>(barWidth));
  return "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "]  " + figures;
}

}  // namespace GapstrideFetch
