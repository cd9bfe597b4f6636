// The desktop best-score file with its reading and writing: arbitrary bytes
// as the file in the data folder, then an offer of a score (the first input
// byte's bits pick the mode and the score). Never a throw or a crash; the
// best shown afterwards is never below the offer, and a file that held
// scores keeps its best: max(kept, offered).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "sdk/desktop/BestScoreFile.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  static fs::path made;
  fs::path dir = base / ("gapstride_fuzz_scores_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  made = dir;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(made, ignored);
  });
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    Gs::Debug::SetConsoleEcho(false);
    return Folder();
  }();
  if (size == 0) return 0;
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const bool classic = (data[0] & 1) != 0;
  const long long score = data[0] >> 1;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    std::ofstream out(dir / BestScoreFile::kFileName, std::ios::binary);
    out << text;
  }
  const auto before = BestScoreFile::Parse(text);
  BestScoreFile file(dir.string());
  file.Offer(classic, score);
  const BestScoreFile::Scores shown = file.Read();
  const auto& best = classic ? shown.classic : shown.cut;
  if (!best || *best < score) std::abort();
  if (before) {
    const auto& kept = classic ? before->classic : before->cut;
    if (kept && *best != std::max(*kept, score)) std::abort();
    const auto& other = classic ? before->cut : before->classic;
    if (other != (classic ? shown.cut : shown.classic)) std::abort();
  }
  // What was written reads back the same from a fresh object.
  if (BestScoreFile(dir.string()).Read() != shown) std::abort();
  return 0;
}
