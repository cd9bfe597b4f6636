/*
 * Turns error and exception log messages into numbered reports, each sent as an event and, within
 * limits, written to a file. Messages from the log hook enter through OnLogMessage, which blocks
 * re-entry on its thread, and continue in AddExceptionMessage under the mutex. Methods ending in
 * Locked expect that mutex to be held already and must not take it again. Init has to run first,
 * as it sets the paths; until then the number lives in memory only and no file is written. Two
 * things end file writing: the stopped flag and the limit on written reports.
 */
#include "helper/exception/ExceptionRecorder.h"

#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/core/Extensions.h"
#include "framework/json/JsonProperty.h"
#include "helper/exception/ExceptionReport.h"
#include "helper/sdk/SdkTool4Vo.h"

namespace VoGameFrameworkHelper {

namespace {

namespace fs = std::filesystem;

// Noise of the phone's network stack and graphics driver: counted, never written.
constexpr std::array<std::string_view, 5> kNoise = {
    "java.net.ProtocolException: unexpected end of stream", "java.net.ConnectException", "EGL",
    "java.net.SocketTimeoutException", "java.net.UnknownHostException"};

constexpr const char* kTimePattern = "MM/dd/yyyy HH:mm:ss";
// A counter file longer than this holds no counter.
constexpr std::streamsize kMaxCounterBytes = 64;

// "launcherTime" counts from the moment the program was loaded.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();

// Uses the steady clock, so a change of the device's time does not distort the figure.
float SecondsSinceLaunch() {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kLaunched).count();
}

// Set while this thread records, so that nothing the recorder logs comes back to it.
thread_local bool tRecording = false;

// Often called with the mutex held. That works because OnLogMessage turns warnings away by type
// before it reaches the lock.
void Warn(const std::string& what) { Gs::Debug::LogWarning("ExceptionManager: " + what); }

// Returns a view into the argument, so the caller's string must outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Writes `text` to `path` through a temporary file renamed over it, so a
// crash leaves the old file or the new one; the error text, or empty.
std::string ReplaceFile(const std::string& path, const std::string& text) {
  // Beside the target, so the rename stays within one file system.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + temp;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      // Closed first, because some platforms refuse to remove an open file.
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return "cannot write " + temp;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return ec.message();
  }
  return {};
}

}  // namespace

// Only stores the two strings and touches no disk, so an object that never sees Init is cheap and
// leaves no trace.
ExceptionRecorder::ExceptionRecorder(std::string root, std::string id)
    : storageRoot(std::move(root)), distinctId(std::move(id)) {}

void ExceptionRecorder::Init() {
  std::lock_guard lock(mutex);
  if (storageRoot.empty()) {
    StopFilesLocked("no data folder; error reports are not kept in this run");
    return;
  }
  _exceptionRootPath = (fs::path(storageRoot) / kFolderName).string();
  _exceptionCountPath = storageRoot + "/" + kCountFileName;
  // Needs the path set just above, since an empty one reads as 1. The counter file sits beside the
  // report folder, so emptying the folder does not reset the numbering.
  _exceptionCount = ReadCounterLocked();

  // Reports live until the next start.
  std::error_code ec;
  // A folder that does not exist is no error here, so a first run passes.
  fs::remove_all(_exceptionRootPath, ec);
  if (!ec) fs::create_directories(_exceptionRootPath, ec);
  if (ec || !fs::is_directory(_exceptionRootPath)) {
    StopFilesLocked("cannot prepare the report folder " + _exceptionRootPath + " (" +
                    (ec ? ec.message() : std::string("not a folder")) + "); no reports are written in this run");
  }
}

// Reads the file, not the number in memory; the two differ after a failed store.
int ExceptionRecorder::GetDataNum() const {
  std::lock_guard lock(mutex);
  return ReadCounterLocked();
}

// Changes the file only. With 7 in memory, SetDataNum(3) stores 3, yet the next report is number 8
// and stores 8.
void ExceptionRecorder::SetDataNum(int num) {
  std::lock_guard lock(mutex);
  StoreCounterLocked(num);
}

// Builds the name just as WriteReportLocked does. The file need not exist, since noise messages
// also advance the counter.
std::string ExceptionRecorder::GetLastestFilePath() const {
  std::lock_guard lock(mutex);
  return (fs::path(_exceptionRootPath) / ExceptionReport::FileName(distinctId, _exceptionCount)).string();
}

int ExceptionRecorder::ReadCounterLocked() const {
  if (_exceptionCountPath.empty()) return 1;
  std::ifstream in(_exceptionCountPath, std::ios::binary);
  if (!in) return 1;  // the first run: no line, nothing is wrong
  std::string text(static_cast<size_t>(kMaxCounterBytes) + 1, '\0');
  in.read(text.data(), kMaxCounterBytes + 1);
  // Keeps just the bytes that arrived; a file shorter than the buffer sets the fail bit, which
  // does not matter here.
  text.resize(static_cast<size_t>(in.gcount()));
  const std::string_view digits = Trim(text);
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole trimmed text must be one number that fits an int: "12" with a line break gives 12,
  // while "12x", an empty file or an overflowing value starts over.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    Warn("the report counter " + _exceptionCountPath + " holds no number; counting starts over");
    return 1;
  }
  return value < 2 ? 1 : value;
}

void ExceptionRecorder::StoreCounterLocked(int num) {
  if (_exceptionCountPath.empty()) return;
  const std::string error = ReplaceFile(_exceptionCountPath, std::to_string(num));
  if (error.empty()) {
    // Re-arms the warning, so a run of failures logs one line and a new run after a success logs
    // again.
    counterWarned = false;
    return;
  }
  if (!counterWarned) {
    counterWarned = true;
    Warn("cannot store the report counter in " + _exceptionCountPath + " (" + error +
         "); it is kept in memory for this run");
  }
}

void ExceptionRecorder::StopFilesLocked(const std::string& why) {
  // The first reason wins; later calls neither log nor change anything. Counting and events carry
  // on.
  if (stopped) return;
  stopped = true;
  Warn(why);
}

void ExceptionRecorder::WriteReportLocked(const std::string& text) {
  const std::string path =
      (fs::path(_exceptionRootPath) / ExceptionReport::FileName(distinctId, _exceptionCount)).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
  }
  // Covers a failed open as well as a failed write, since the flush has already brought out any
  // buffered error.
  if (!out) {
    out.close();
    std::error_code ignored;
    fs::remove(path, ignored);  // no half report is left behind
    StopFilesLocked("cannot write the report " + path + "; no more reports are written in this run");
    return;
  }
  // Counts finished files only, so noise and failed writes do not use up the limit.
  ++messages;
}

void ExceptionRecorder::AddExceptionMessage(const std::string& condition, const std::string& stackTrace,
                                            Gs::LogType type, bool /*isMainThread*/) {
  if (type != Gs::LogType::Error && type != Gs::LogType::Exception) return;
  std::lock_guard lock(mutex);
  // Tested before the counter moves: once the limit is reached, a message is neither counted nor
  // sent as an event.
  if (messages >= maxMessageCount) return;

  // A counter at the top of its range starts over rather than wrapping negative.
  _exceptionCount = _exceptionCount == INT_MAX ? 2 : _exceptionCount + 1;
  // Stored before the report is composed or written, so a crash in between skips a number and does
  // not reuse it.
  StoreCounterLocked(_exceptionCount);

  const std::string when = VoGameFramework::Core::Extensions::DateTimeNowToString(kTimePattern);
  content = ExceptionReport::Compose(when, distinctId, condition, stackTrace);

  // Keys and values are matched by index and must grow together. Two chunks give launcherTime,
  // record0 and record1, with three values.
  std::vector<std::string> keys{"launcherTime"};
  std::vector<VoGameFramework::Json::JsonProperty> values{SecondsSinceLaunch()};
  const std::vector<std::string> chunks = ExceptionReport::Chunks(content);
  for (size_t i = 0; i < chunks.size(); ++i) {
    keys.push_back("record" + std::to_string(i));
    values.emplace_back(chunks[i]);
  }
  // Sent before the filter and the stop check, so noise messages and runs without files still
  // produce events.
  SdkTool4Vo::TGAEvent(kEventName, &keys, &values);

  // No folder was prepared (Init not run, or no data folder): nowhere to write.
  if (Fileter(content) || stopped || _exceptionRootPath.empty()) return;
  WriteReportLocked(content);
}

// A case-sensitive search for each phrase anywhere in the text. The caller passes the composed
// report, so a match in the stack trace counts too.
bool ExceptionRecorder::Fileter(std::string_view exceptionStr) {
  for (std::string_view noise : kNoise) {
    if (exceptionStr.find(noise) != std::string_view::npos) return true;
  }
  return false;
}

void ExceptionRecorder::OnLogMessage(const std::string& condition, const std::string& stackTrace, Gs::LogType type) {
  if (type != Gs::LogType::Error && type != Gs::LogType::Exception) return;
  // Without this, an error logged while sending the event would come back on the same thread and
  // try to lock a mutex it already holds.
  if (tRecording) return;
  tRecording = true;
  try {
    const std::string trace = stackTrace.empty() ? ExceptionReport::TraceLine(type, Gs::Debug::IsMainThread()) : stackTrace;
    AddExceptionMessage(condition, trace, type, false);
  } catch (const std::exception& e) {
    Warn(std::string("a report was lost: ") + e.what());
  } catch (...) {
    Warn("a report was lost");
  }
  // Reached after a lost report too, as the handlers swallow the exception. Left set, the flag
  // would silence this thread for good.
  tRecording = false;
}

// Returns a copy made under the lock; a reference could be read while another thread replaces the
// text.
std::string ExceptionRecorder::contentStr() const {
  std::lock_guard lock(mutex);
  return content;
}
int ExceptionRecorder::messageCount() const {
  std::lock_guard lock(mutex);
  return messages;
}
int ExceptionRecorder::exceptionCount() const {
  std::lock_guard lock(mutex);
  return _exceptionCount;
}
std::string ExceptionRecorder::exceptionRootPath() const {
  std::lock_guard lock(mutex);
  return _exceptionRootPath;
}
std::string ExceptionRecorder::exceptionCountPath() const {
  std::lock_guard lock(mutex);
  return _exceptionCountPath;
}
// Once true it stays true, as nothing here clears the flag.
bool ExceptionRecorder::filesStopped() const {
  std::lock_guard lock(mutex);
  return stopped;
}

}  // namespace VoGameFrameworkHelper
