// ProgressLine: the one-line progress bar gapstride-fetch redraws on a
// terminal: a bar, bytes so far of the total, the rate over the last few
// seconds and the time left. Without a known total it shows bytes and rate;
// before the first byte, "connecting...".
// Plain values in, text out, so it is tested without a terminal.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace GapstrideFetch {

// "512 B", "1.5 KiB", "32.0 MiB", "1.2 GiB".
std::string FormatBytes(double bytes);
// "0:07", "12:34", "1:02:03"; "--:--" when unknown (negative).
std::string FormatDuration(double seconds);

class ProgressLine {
 public:
  // A sample of the bytes received at a moment (seconds on any steady clock).
  void Add(double now, int64_t current, int64_t total);
  // Bytes per second over the samples of the last few seconds; 0 before two samples.
  double Rate() const;
  // The line for the latest sample, at most `width` characters.
  std::string Text(size_t width = 80) const;

 private:
  std::deque<std::pair<double, int64_t>> samples;
  int64_t current = 0;
  int64_t total = 0;
};

}  // namespace GapstrideFetch
