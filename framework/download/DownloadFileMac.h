// DownloadFileMac: downloads one file described by a DownloadUnit into its
// `savePath`, always through the temporary file savePath + ".temp", with
// optional resume from a temporary file an earlier attempt left, an optional
// MD5 check and an optional zip extraction.
//
// Five ways to transfer:
//   Run                              blocking, for worker threads: one GET gives the length and the body
//                                    (a second, ranged GET when resuming); streams in 256 KiB blocks
//   DownloadRoutine                  HEAD, then one GET of the rest ("bytes=p-T"), held in memory
//   DownloadChunkRoutine             HEAD, then ranged GETs of `chunk` bytes each
//   DownloadRoutineHandlerFile       HEAD, then GETs "bytes=e-" appended straight to the temporary file
//   DownloadRoutineHandlerFileDirect GETs written straight to the temporary file from its start
// The routines wait across frames on the main thread; their waits between
// failed requests (3 s) are scaled frame time.
//
// What reaches `savePath`: only a whole file. Its length must be the one the
// server announced (where one was announced) and, with an expected MD5, its
// digest must match (exactly: lowercase hex); a temporary file that fails
// either is deleted. The body of an error answer is never written; a ranged
// request answered 200 (the whole file) starts the file over instead of
// being appended to it; a body longer or shorter than asked for is a failed
// request. A zip archive is extracted only when none of its entries leads
// outside the unzip folder (engine/archive/ZipExtract.h), and the folder's
// earlier contents are removed only then.
//
// States: None -> ResetSize -> Download -> Md5 (with an expected MD5) ->
// Complete, or Error from any step with a text in Error(). The chunked and
// file-handler routines stay in ResetSize during their transfer; the direct
// routine starts in Download.
//
// Threading: Run executes on one worker thread and writes the state and the
// sizes as it goes; any thread may read them (atomics) at any time. The
// routines run on the main thread. A worker is used for one start only.
// Ownership: shared; Run and each routine hold the worker while they run.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "framework/download/DownloadUnit.h"

namespace Gs {
class HttpStream;
class WebRequest;
}

namespace VoGameFramework::Download {

class DownloadTempFile;

enum class DownloadMacState : int { None = 0, ResetSize = 1, Download = 2, Md5 = 3, Complete = 4, Error = 5 };

// "None", "ResetSize", "Download", "Md5", "Complete", "Error".
const char* DownloadMacStateName(DownloadMacState state);

class DownloadFileMac : public std::enable_shared_from_this<DownloadFileMac> {
 public:
  static constexpr const char* TAG = "DownloadFileMac";
  static constexpr const char* TempSuffix = ".temp";
  static constexpr size_t BlockSize = 262144;
  static constexpr const char* UserAgent =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/100.0.4896.127 "
      "Safari/537.36";

  explicit DownloadFileMac(std::shared_ptr<DownloadUnit> downUnit);
  ~DownloadFileMac();
  DownloadFileMac(const DownloadFileMac&) = delete;
  DownloadFileMac& operator=(const DownloadFileMac&) = delete;

  // The blocking download (worker threads).
  void Run();
  // The routines (main thread; the manager starts them on its object).
  Gs::Routine DownloadRoutine();
  Gs::Routine DownloadChunkRoutine();
  Gs::Routine DownloadRoutineHandlerFile();
  Gs::Routine DownloadRoutineHandlerFileDirect();

  // Empties a folder like Extensions::DelectDir, but a failure is logged as
  // an error and thrown again to the caller.
  static void DelectDir(const std::string& srcPath);
  // The MD5 of a file read in BlockSize blocks, as lowercase hex; empty (and
  // an error log) when it cannot be read.
  static std::string GetMD5HashFromFile(const std::string& path);

  const std::shared_ptr<DownloadUnit>& Unit() const { return _downUnit; }
  DownloadMacState State() const { return _state.load(); }
  void SetState(DownloadMacState state) { _state.store(state); }
  int64_t CurSize() const { return _curSize.load(std::memory_order_relaxed); }
  int64_t AllSize() const { return _allSize.load(std::memory_order_relaxed); }
  int TryCount() const { return _tryCount.load(); }
  std::string Error() const;
  void SetError(std::string text);
  // The temporary file's path.
  std::string TempPath() const;

 private:
  struct HeadResult;

  // ---- shared steps ----
  void Fail(std::string text);
  bool CheckMd5();
  bool CheckLength();
  // Checks length and MD5, renames the temporary file to savePath and
  // extracts it; sets Complete or Error.
  void DownloadRoutineEnd();
  bool Unzip();
  void CloseConnection();

  // ---- the blocking run ----
  bool ReadContentLength();
  bool ReceiveToTempFile();

  // ---- the routines ----
  // A request for the unit's URL with the worker's headers.
  std::shared_ptr<Gs::WebRequest> NewRequest(const char* method, int timeoutSeconds) const;
  Gs::Routine HeadRequest(std::string prefix, bool fileHandlerStyle, std::shared_ptr<HeadResult> out);
  bool PrepareTempForRoutine(const std::string& logPrefix, int64_t& position);
  void WriteSlices(const std::string& body, int64_t& position);
  // Closes the temporary file without reporting and deletes it.
  void DropTempFile();

  std::shared_ptr<DownloadUnit> _downUnit;
  std::atomic<int64_t> _curSize{0};
  std::atomic<int64_t> _allSize{0};
  std::atomic<DownloadMacState> _state{DownloadMacState::None};
  std::atomic<int> _tryCount{0};
  mutable std::mutex errorLock;
  std::string _error;
  std::vector<std::pair<std::string, std::string>> requestHeaders;
  // The blocking run's current request and its answer (one stream in this engine).
  std::unique_ptr<Gs::HttpStream> httpRequest;
  std::unique_ptr<DownloadTempFile> tempFile;
  // The length the finished file must have; -1 when the server announced none.
  int64_t expectedLength = -1;
};

}  // namespace VoGameFramework::Download
