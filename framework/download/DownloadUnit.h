// DownloadUnit: one download request. The requester fills it and keeps it
// (shared: the manager's tables and the worker hold it while it runs); the
// manager and the worker write back into it (`size`, `md5` with `isS3md5`,
// `downLoadType`, `autoDownloadAfterError` on the last re-download).
//
// Threading: a worker thread writes `size` (atomic) and `md5` while a
// blocking kind runs, and reads `isStop` (atomic) when it starts; the
// requester reads the unit in its callbacks, which always run on the main
// thread after the worker has handed the unit back.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace VoGameFramework::Download {

struct DownloadUnit;

// Called with (unit, message) on failure.
using DownloadErrorCallBack = std::function<void(const std::shared_ptr<DownloadUnit>& downUnit, const std::string& msg)>;
// Called with (unit, current size, total size).
using DownloadProgressCallBack =
    std::function<void(const std::shared_ptr<DownloadUnit>& downUnit, int64_t curSize, int64_t allSize)>;
// Called with (unit) on success.
using DownloadCompleteCallBack = std::function<void(const std::shared_ptr<DownloadUnit>& downUnit)>;

struct DownloadUnit {
  int downloadID = 0;            // requester's id; not used by the manager
  std::string name;              // requester's label; RemoveAllList matches on it
  int version = 0;               // requester's version; not used by the manager
  std::string downUrl;           // source URL
  std::string savePath;          // final path; the worker writes savePath + ".temp" first
  std::atomic<int64_t> size{0};  // total length, from the server's answer
  std::string md5;               // expected MD5, lowercase hex; empty: no check
  bool isS3md5 = false;          // take md5 from the answer's "x-amz-meta-vomd5" header
  std::atomic<bool> isStop{false};  // a worker-thread download marked so fails without starting
  bool isUnzip = false;          // extract the finished file as a zip archive
  std::string unzipPath;         // extraction folder (emptied first)
  bool isDeleAfterUnzip = false; // delete the archive after extraction
  bool clearTempFile = true;     // delete a left temporary file first (no resume)
  bool autoDownloadAfterError = false;  // on failure, re-download automatically
  int downLoadType = 0;          // the kind that runs it (set by the manager)
  DownloadErrorCallBack errorFunc;
  DownloadProgressCallBack progressFunc;
  DownloadCompleteCallBack completeFunc;
  int timeOut = 60;              // seconds: connection and head requests
  int readWriteTimeOut = 300;    // seconds: the transfer
  int chunk = 1048576;           // bytes per ranged request of the chunked kind
  int downErrorCount = 3;        // retries of a failed request inside one worker run
};

// One entry of the automatic re-download table.
struct DownloadAfterErrorInfo {
  int CheckNum = 0;           // re-downloads already started
  float CheckTime = 0;        // seconds waited since the last failure
  bool CheckTrigger = true;   // failed, waiting for the next re-download
};

}  // namespace VoGameFramework::Download
