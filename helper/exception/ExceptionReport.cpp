/*
 * Builds the text of an error report, cuts it into pieces for sending, and reads a stored report
 * back into a summary. Compose fixes the layout that Summarize relies on, and TraceLine writes the
 * wording that TypeOf looks for, so each pair must change together. FileName and NumberOf are
 * likewise inverses for the same distinct id. The functions share no mutable state and can be
 * called in any order.
 */
#include "helper/exception/ExceptionReport.h"

#include <algorithm>
#include <charconv>

namespace VoGameFrameworkHelper::ExceptionReport {

namespace {

constexpr std::string_view kLoggedOn = " logged on ";

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets where each character starts, plus the end.
std::vector<size_t> CharStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    // The first byte counts as a start even if it is a continuation byte, so malformed text loses
    // nothing at the front. "é!" is three bytes and gives 0, 2, 3.
    if (i == 0 || !IsContinuation(text[i])) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

std::string_view LineAt(std::string_view text, size_t from) {
  if (from >= text.size()) return {};
  const size_t end = text.find('\n', from);
  std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The type named by the trace line the recorder writes last, or "?".
std::string TypeOf(std::string_view text) {
  std::string_view tail = text;
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.remove_suffix(1);
  const size_t lastBreak = tail.rfind('\n');
  const std::string_view last = lastBreak == std::string_view::npos ? tail : tail.substr(lastBreak + 1);
  for (Gs::LogType t : {Gs::LogType::Error, Gs::LogType::Exception, Gs::LogType::Assert, Gs::LogType::Warning,
                        Gs::LogType::Log}) {
    const std::string_view name = Gs::LogTypeName(t);
    // Requiring " logged on " right after the name keeps a last line such as "Error in shop" from
    // being taken for a trace line.
    if (last.starts_with(name) && last.substr(name.size()).starts_with(kLoggedOn)) return std::string(name);
  }
  return std::string(1, '?');
}

}  // namespace

std::string Compose(std::string_view when, std::string_view distinctId, std::string_view condition,
                    std::string_view stackTrace) {
  std::string text;
  // The 4 covers the newlines added below: one, two and one.
  text.reserve(when.size() + distinctId.size() + condition.size() + stackTrace.size() + 4);
  text += when;
  text += '\n';
  text += distinctId;
  text += "\n\n";
  text += condition;
  text += '\n';
  text += stackTrace;
  return text;
}

std::string TraceLine(Gs::LogType type, bool mainThread) {
  std::string line = Gs::LogTypeName(type);
  line += kLoggedOn;
  line += mainThread ? "the main thread" : "another thread";
  return line;
}

std::vector<std::string> Chunks(std::string_view report) {
  const std::vector<size_t> starts = CharStarts(report);
  const size_t chars = starts.size() - 1;
  // 2500 characters give 3 pieces. Exactly 1000 give a count of 2, but the second would be empty
  // and the loop stops after one. From 10000 up the count stays at 10, and text past character
  // 10000 is dropped.
  const size_t count = chars < kChunkChars * kMaxChunks ? chars / kChunkChars + 1 : kMaxChunks;
  std::vector<std::string> chunks;
  for (size_t i = 0; i < count; ++i) {
    const size_t first = i * kChunkChars;
    if (first >= chars) break;  // the first empty piece ends the list
    const size_t last = std::min(first + kChunkChars, chars);
    // Positions count characters, so starts turns them into byte offsets; the end offset kept
    // there makes starts[last] valid for the final piece.
    chunks.emplace_back(report.substr(starts[first], starts[last] - starts[first]));
  }
  return chunks;
}

std::string FileName(std::string_view distinctId, long long number) {
  std::string name(distinctId);
  name += '#';
  name += std::to_string(number);
  return name;
}

std::optional<long long> NumberOf(std::string_view fileName, std::string_view distinctId) {
  if (fileName.size() <= distinctId.size() + 1 || !fileName.starts_with(distinctId) ||
      fileName[distinctId.size()] != '#') {
    return std::nullopt;
  }
  const std::string_view digits = fileName.substr(distinctId.size() + 1);
  long long number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole rest must be digits: with id "abc", "abc#12" gives 12, while "abc#12.tmp", a
  // negative number or one too large for long long gives nothing.
  if (ec != std::errc() || end != digits.data() + digits.size() || number < 0) return std::nullopt;
  return number;
}

Summary Summarize(long long number, std::string_view text) {
  Summary s;
  s.number = number;
  s.time = std::string(LineAt(text, 0));
  // time, id, an empty line, then the message.
  size_t at = 0;
  // Each pass moves just past the next newline. For "t\nid\n\nmsg" the offsets are 2, 5 and 6,
  // where "msg" begins. With fewer than three newlines, firstLine stays empty.
  for (int line = 0; line < 3 && at != std::string_view::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string_view::npos) ++at;
  }
  if (at != std::string_view::npos) s.firstLine = std::string(LineAt(text, at));

  s.type = TypeOf(text);
  return s;
}

}  // namespace VoGameFrameworkHelper::ExceptionReport
