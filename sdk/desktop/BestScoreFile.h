// BestScoreFile: this machine's best score of each mode, kept in a small
// JSON file ({"classic": 12, "cut": 3}) in the data folder. A write goes to
// a temporary file first and is renamed over the old one, so a crash midway
// leaves the old scores or the new ones, never a part.
//
// A file is never replaced unless it was read: one that exists but cannot
// be read (no permission, a folder or device in its place, far too large)
// is left as it is, and new bests are kept in memory (for every object of
// that file) for the rest of the session, with one error line. One that reads but does not hold scores
// is renamed aside (scores.json.damaged-<time>, one warning line) and the
// next write starts afresh. A write that fails is logged once and the best
// kept in memory, so Read never shows less than was offered. Clear forgets
// both, in the file and in memory. Nothing throws.
//
// Main thread only.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

class BestScoreFile {
 public:
  static constexpr const char* kFileName = "scores.json";
  // Two numbers and their names: a few dozen bytes.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  struct Scores {
    std::optional<long long> classic;
    std::optional<long long> cut;
    bool operator==(const Scores&) const = default;
  };

  // The file in `folder`.
  explicit BestScoreFile(std::string folder);

  const std::string& path() const { return filePath; }
  // The best of each mode: what the file holds, or what was kept in memory
  // when the file could not take it, whichever is higher.
  Scores Read();
  // Keeps `score` for the mode when it beats the kept one (or none is kept);
  // true when it did (in the file, or for this session when the file cannot
  // be read or written).
  bool Offer(bool classic, long long score);

  // Forgets both scores (the file goes); true when none is kept afterwards.
  // A failure is logged.
  bool Clear() const;

  // The text of `scores` as the file holds it, and back; nullopt for text that is not scores.
  static std::string Format(const Scores& scores);
  static std::optional<Scores> Parse(const std::string& text);

 private:
  enum class FileState { Missing, Read, Damaged, Unreadable };
  FileState Load(Scores& scores);
  bool Write(const Scores& scores);
  void ReportOnce(bool& reported, const std::string& line);

  // The bests the file could not take, for this file, this process.
  Scores& SessionOnly() const;

  std::string filePath;
  bool unreadableReported = false;
  bool writeFailureReported = false;
};
