// BestScoreFile: this machine's best score of each mode, kept in a small
// JSON file ({"classic": 12, "cut": 3}) in the data folder. A write goes to
// a temporary file first and is renamed over the old one, so a crash midway
// leaves the old scores or the new ones, never a part. A file that does not
// read as scores counts as none (with one warning line) and is replaced by
// the next write. Main thread only.
#pragma once
#include <optional>
#include <string>

class BestScoreFile {
 public:
  static constexpr const char* kFileName = "scores.json";

  struct Scores {
    std::optional<long long> classic;
    std::optional<long long> cut;
    bool operator==(const Scores&) const = default;
  };

  // The file in `folder`.
  explicit BestScoreFile(std::string folder);

  const std::string& path() const { return filePath; }
  // What the file holds now (none for a missing or unreadable file).
  Scores Read() const;
  // Keeps `score` for the mode when it beats the kept one (or none is kept);
  // true when it did. A write failure is logged and answered false.
  bool Offer(bool classic, long long score);

  // Forgets both scores (the file goes); true when none is kept afterwards.
  // A failure is logged.
  bool Clear() const;

  // The text of `scores` as the file holds it, and back; nullopt for text that is not scores.
  static std::string Format(const Scores& scores);
  static std::optional<Scores> Parse(const std::string& text);

 private:
  bool Write(const Scores& scores) const;
  std::string filePath;
};
