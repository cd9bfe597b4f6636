#include "sdk/desktop/BestScoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kClassic = "classic";
constexpr const char* kCut = "cut";
constexpr const char* kTag = "Best scores: ";

// A kept score: a whole number from 0 up; anything else makes the file unreadable.
bool ReadScore(const nlohmann::json& doc, const char* key, std::optional<long long>& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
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

std::optional<long long> Higher(std::optional<long long> a, std::optional<long long> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
  return buffer;
}

}  // namespace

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

void BestScoreFile::ReportOnce(bool& reported, const std::string& line) {
  if (reported) return;
  reported = true;
  Gs::Debug::LogError(kTag + line);
}

BestScoreFile::FileState BestScoreFile::Load(Scores& scores) {
  scores = {};
  if (filePath.empty()) return FileState::Missing;
  std::string text;
  const Gs::FileReadResult read = Gs::ReadRegularFile(filePath, kMaxFileBytes, text);
  if (read.status == Gs::FileReadStatus::Missing) return FileState::Missing;
  if (!read.ok()) {
    ReportOnce(unreadableReported, "cannot read " + filePath + " (" + read.error +
                                       "); it is left as it is, and new bests are kept for this session only");
    return FileState::Unreadable;
  }
  std::optional<Scores> parsed = Parse(text);
  if (!parsed) return FileState::Damaged;
  scores = *parsed;
  return FileState::Read;
}

BestScoreFile::Scores BestScoreFile::Read() {
  Scores scores;
  Load(scores);
  return {Higher(scores.classic, SessionOnly().classic), Higher(scores.cut, SessionOnly().cut)};
}

bool BestScoreFile::Offer(bool classic, long long score) {
  if (score < 0) return false;
  Scores inFile;
  const FileState state = Load(inFile);
  Scores best{Higher(inFile.classic, SessionOnly().classic), Higher(inFile.cut, SessionOnly().cut)};
  std::optional<long long>& kept = classic ? best.classic : best.cut;
  if (kept && *kept >= score) return false;
  kept = score;
  SessionOnly() = best;
  if (state == FileState::Unreadable) return true;
  if (state == FileState::Damaged) {
    // Kept, not deleted: whoever looks into it later may still want it.
    const std::string base = filePath + ".damaged-" + LocalStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(filePath, aside, ec);
    if (ec) {
      ReportOnce(unreadableReported, filePath + " does not hold scores and cannot be moved aside (" + ec.message() +
                                         "); new bests are kept for this session only");
      return true;
    }
    Gs::Debug::LogWarning(kTag + filePath + " does not hold scores; moved it to " + aside + " and started afresh");
  }
  if (Write(best)) SessionOnly() = {};
  return true;
}

bool BestScoreFile::Clear() const {
  SessionOnly() = {};
  if (filePath.empty()) return true;
  std::error_code ec;
  fs::remove(filePath, ec);
  if (ec) {
    Gs::Debug::LogError("Best scores: cannot remove " + filePath + ": " + ec.message());
    return false;
  }
  return true;
}

BestScoreFile::Scores& BestScoreFile::SessionOnly() const {
  // Shared by every object of one file, so that a Clear through one object
  // forgets what another kept.
  static std::map<std::string, Scores> kept;
  return kept[filePath];
}

bool BestScoreFile::Write(const Scores& scores) {
  if (filePath.empty()) {
    ReportOnce(writeFailureReported, "no data folder; new bests are kept for this session only");
    return false;
  }
  const std::string temp = filePath + ".tmp";
  const std::string text = Format(scores);
  // A fresh file of our own: whatever lay under the temporary name (a link, a
  // FIFO left by someone) is removed, not written through.
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  std::string why = written ? "" : std::strerror(errno);
  for (size_t done = 0; written && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "nothing written";
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (written && ::fsync(fd) != 0) {
    why = std::strerror(errno);
    written = false;
  }
  if (fd >= 0) ::close(fd);
  if (!written) {
    ReportOnce(writeFailureReported,
               "cannot write " + temp + " (" + why + "); new bests are kept for this session only");
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), filePath.c_str()) != 0) {
    ReportOnce(writeFailureReported, "cannot replace " + filePath + " (" + std::strerror(errno) +
                                         "); new bests are kept for this session only");
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}
