// LogCapture: records the engine log's lines while it lives (any thread),
// with the console echo off.
#pragma once
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace GapstrideTest {

// Keep one alive at a time: the destructor turns the console echo on without looking at what it
// was before. The handler holds this object's address and may be called from other threads, so
// access to the lines goes through the mutex.
class LogCapture {
 public:
  struct Line {
    std::string message;
    Gs::LogType type;
  };

  LogCapture() {
    Gs::Debug::SetConsoleEcho(false);
    id = Gs::Debug::AddHandler(
        [this](const std::string& message, const std::string&, Gs::LogType type) {
          std::lock_guard lock(mutex);
          lines.push_back({message, type});
        },
        true);
  }
  ~LogCapture() {
    Gs::Debug::RemoveHandler(id);
    Gs::Debug::SetConsoleEcho(true);
  }
  // A copy would hold the same handler id and remove the handler while the original still relied
  // on it.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Returns a copy made under the lock, so callers can walk it while other threads go on logging.
  std::vector<Line> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }
  std::vector<std::string> Messages(Gs::LogType type) const {
    std::vector<std::string> out;
    for (const Line& l : Lines()) {
      if (l.type == type) out.push_back(l.message);
    }
    return out;
  }
  std::vector<std::string> Errors() const { return Messages(Gs::LogType::Error); }
  bool Has(const std::string& message) const {
    auto all = Lines();
    return std::any_of(all.begin(), all.end(), [&](const Line& l) { return l.message == message; });
  }
  // Suits messages that begin with a varying part such as a time stamp.
  bool HasEnding(const std::string& suffix) const {
    auto all = Lines();
    return std::any_of(all.begin(), all.end(), [&](const Line& l) { return l.message.ends_with(suffix); });
  }
  void Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
  }

 private:
  mutable std::mutex mutex;
  std::vector<Line> lines;
  int id = 0;
};

}  // namespace GapstrideTest
