// ExceptionRecorder: keeps the errors and exceptions of a run as report
// files for a person or an upload to look at later.
//
// Storage: the report folder "Exception" under the storage root, emptied when
// the recorder starts (reports live until the next start), and the counter
// file "exceptionCount.dat" beside it, which numbers reports across runs. A
// missing counter, one that holds no integer or one below 2 counts as 1; the
// first report of a fresh install is therefore number 2.
//
// Each error or exception (other log types are ignored) adds one to the
// counter and stores it, composes the report text (ExceptionReport), logs it
// as an event through SdkTool4Vo.TGAEvent ("launcherTime" and the 1000-
// character pieces "record0", "record1", ...) and, unless it is one of the
// known noise messages of the phone's network and graphics drivers
// (Fileter), writes it to the file "<distinct id>#<counter>". After 20
// written reports the rest of the run is ignored entirely.
//
// Faults never reach the game: a folder that cannot be prepared or a report
// that cannot be written (a full disk) stops the report files for the rest
// of the run, a counter that cannot be stored is kept in memory; each says
// so in one warning line of its own (a warning, so it is never recorded).
//
// Threading: every member may be called from any thread; calls are
// serialised, so reports never interleave inside a file and the counter
// never loses or doubles a step. Owned through a shared_ptr by whoever
// delivers messages to it (the log hook keeps it alive while a message is
// being recorded).
#pragma once
#include <mutex>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace VoGameFrameworkHelper {

class ExceptionRecorder {
 public:
  static constexpr int maxMessageCount = 20;
  static constexpr const char* kFolderName = "Exception";
  static constexpr const char* kCountFileName = "exceptionCount.dat";
  static constexpr const char* kEventName = "exception";

  // Reports under `storageRoot` (none when it is empty), named after `distinctId`.
  ExceptionRecorder(std::string storageRoot, std::string distinctId);

  // Paths and the counter; empties the report folder. Called once, first.
  void Init();

  // The number in the counter file (1 when there is none worth reading).
  int GetDataNum() const;
  // Stores `num` as the counter file's decimal text.
  void SetDataNum(int num);
  // Where the report of the current counter goes.
  std::string GetLastestFilePath() const;
  // Records one log message; `isMainThread` is not used.
  void AddExceptionMessage(const std::string& condition, const std::string& stackTrace, Gs::LogType type,
                           bool isMainThread);
  // Whether the text is one of the noise messages that are counted but never written.
  static bool Fileter(std::string_view exceptionStr);

  // What the log hook calls for every message, on the thread that logged
  // it: errors and exceptions are recorded, with a trace line of their own
  // when the log has none. Never throws, never logs an error.
  void OnLogMessage(const std::string& condition, const std::string& stackTrace, Gs::LogType type);

  // Snapshots (any thread).
  std::string contentStr() const;
  int messageCount() const;
  int exceptionCount() const;
  std::string exceptionRootPath() const;
  std::string exceptionCountPath() const;
  bool filesStopped() const;

 private:
  int ReadCounterLocked() const;
  void StoreCounterLocked(int num);
  void WriteReportLocked(const std::string& text);
  void StopFilesLocked(const std::string& why);

  mutable std::mutex mutex;
  const std::string storageRoot;
  const std::string distinctId;
  std::string _exceptionRootPath;
  std::string _exceptionCountPath;
  std::string content;
  int messages = 0;
  int _exceptionCount = 1;
  bool stopped = false;
  bool counterWarned = false;
};

}  // namespace VoGameFrameworkHelper
