/*
 * Turns two optional scores into JSON text and back, and keeps that text on disk. Nothing is
 * cached: Offer reads the file, changes one score and writes both back through Write. Parse takes
 * a document only as a whole, so one bad score makes Read return none for both modes.
 */
#include "sdk/desktop/BestScoreFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kClassic = "classic";
constexpr const char* kCut = "cut";

// A kept score: a whole number from 0 up; anything else makes the file unreadable.
bool ReadScore(const nlohmann::json& doc, const char* key, std::optional<long long>& out) {
  auto it = doc.find(key);
  // A missing mode is no error: out stays as it came.
  if (it == doc.end()) return true;
  // Asked before the signed test, since is_number_integer is true of unsigned values too.
  // 9223372036854775808, one above the long long maximum, is refused here.
  if (it->is_number_unsigned()) {
    const auto v = it->get<unsigned long long>();
    if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
    out = static_cast<long long>(v);
    return true;
  }
  if (it->is_number_integer()) {
    const auto v = it->get<long long>();
    if (v < 0) return false;
    out = v;
    return true;
  }
  return false;
}

}  // namespace

// An empty folder gives an empty path, not a bare file name that would land in the working
// directory; Read, Write and Clear test for it.
BestScoreFile::BestScoreFile(std::string folder)
    : filePath(folder.empty() ? std::string() : (fs::path(folder) / kFileName).string()) {}

std::string BestScoreFile::Format(const Scores& scores) {
  nlohmann::json doc = nlohmann::json::object();
  if (scores.classic) doc[kClassic] = *scores.classic;
  if (scores.cut) doc[kCut] = *scores.cut;
  return doc.dump() + "\n";
}

std::optional<BestScoreFile::Scores> BestScoreFile::Parse(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  Scores scores;
  if (!ReadScore(doc, kClassic, scores.classic) || !ReadScore(doc, kCut, scores.cut)) return std::nullopt;
  return scores;
}

BestScoreFile::Scores BestScoreFile::Read() const {
  if (filePath.empty()) return {};
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Scores> scores = Parse(text);
  if (!scores) {
    Gs::Debug::LogWarning("Best scores: " + filePath + " is unreadable; starting afresh");
    return {};
  }
  return *scores;
}

bool BestScoreFile::Offer(bool classic, long long score) {
  if (score < 0) return false;
  Scores scores = Read();
  std::optional<long long>& kept = classic ? scores.classic : scores.cut;
  // A tie keeps the old score: with 12 kept, 12 is refused and 13 is written.
  if (kept && *kept >= score) return false;
  kept = score;
  return Write(scores);
}

bool BestScoreFile::Clear() const {
  if (filePath.empty()) return true;
  std::error_code ec;
  // Removing a file that is not there sets no error, so it counts as success.
  fs::remove(filePath, ec);
  if (ec) {
    Gs::Debug::LogError("Best scores: cannot remove " + filePath + ": " + ec.message());
    return false;
  }
  return true;
}

bool BestScoreFile::Write(const Scores& scores) const {
  if (filePath.empty()) {
    Gs::Debug::LogError("Best scores: no data folder; the score is not kept");
    return false;
  }
  const std::string temp = filePath + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << Format(scores);
    // Flushed before the test so that an error held back by buffering shows up; a failed open is
    // caught by the same test.
    out.flush();
    if (!out) {
      Gs::Debug::LogError("Best scores: cannot write " + temp);
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The inner block has closed the stream by now; Windows may refuse to rename a file that is
  // still open.
  fs::rename(temp, filePath, ec);
  if (ec) {
    Gs::Debug::LogError("Best scores: cannot replace " + filePath + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}
