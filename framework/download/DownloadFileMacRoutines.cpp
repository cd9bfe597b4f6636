// DownloadFileMac: the four routines and their head request.
#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "framework/core/VoGFHelper.h"
#include "framework/download/DownloadFileMac.h"
#include "framework/download/DownloadTempFile.h"

namespace VoGameFramework::Download {

namespace {

constexpr float kRetryWaitSeconds = 3;
// The blocking run's source file has its own constant with this text; change both together, or the
// same failure will read differently.
constexpr const char* kLengthMismatch = "本地文件与线上文件长度不一致";

void Log(const std::string& text) { Core::VoGFHelper::DebugLog(DownloadFileMac::TAG, text); }

// Both ends are inclusive, as HTTP has it: Range(0, 99) asks for 100 bytes.
std::string Range(int64_t from, int64_t to) { return "bytes=" + std::to_string(from) + "-" + std::to_string(to); }

std::string Joined(const std::string& head, int64_t count, const std::string& url, const std::string& error) {
  return head + " " + std::to_string(count) + " " + url + " " + error;
}

// The whole text must be a number: "1024" is accepted, while "", "1024x", "-5" and a value too
// large for 64 bits are refused. `value` may have been changed even then, so the result must be
// tested first.
bool ParseLength(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0;
}

// Where a 206 answer's body starts ("bytes 100-199/1000" gives 100); -1 when unknown.
int64_t RangeStart(const std::string& contentRange) {
  if (!contentRange.starts_with("bytes ")) return -1;
  int64_t start = -1;
  const char* begin = contentRange.data() + 6;
  auto [ptr, ec] = std::from_chars(begin, contentRange.data() + contentRange.size(), start);
  return ec == std::errc() && ptr != begin && *ptr == '-' ? start : -1;
}

bool Succeeded(const Gs::WebRequest& request) { return request.result() == Gs::WebRequestResult::Success; }

}  // namespace

// Builds a fresh request for one attempt. The callers add the range or the target file and then
// send it.
std::shared_ptr<Gs::WebRequest> DownloadFileMac::NewRequest(const char* method, int timeoutSeconds) const {
  auto request = Gs::WebRequest::Create(_downUnit->downUrl, method);
  request->SetTimeout(timeoutSeconds);
  for (const auto& [name, value] : requestHeaders) request->SetRequestHeader(name, value);
  return request;
}

// Carries the head request's outcome back to the routine that yielded it. `ok` stays false on each
// failing path, and there Fail has already been called.
struct DownloadFileMac::HeadResult {
  bool ok = false;
  int64_t length = 0;
};

// The head request of the single, chunked and file-handler routines.
// `prefix` is the routine's name as its log lines begin.
Gs::Routine DownloadFileMac::HeadRequest(std::string prefix, bool fileHandlerStyle, std::shared_ptr<HeadResult> out) {
  // The worker is kept alive by the calling routine's `keep`, not from here. `prefix` and `out`
  // are taken by value so that the coroutine frame owns them across its waits.
  DownloadUnit& unit = *_downUnit;
  SetState(DownloadMacState::ResetSize);
  // The two styles allow different numbers of requests. With downErrorCount 3, the file-handler
  // style sends at most 3 (attempts 1 to 3) and the other at most 4 (one, then 3 retries).
  int attempt = fileHandlerStyle ? 1 : 0;  // numbered from 1 / retries made so far
  std::shared_ptr<Gs::WebRequest> head;
  while (true) {
    head = NewRequest("HEAD", unit.timeOut);
    co_yield head->SendWebRequest();
    const bool ok = Succeeded(*head);
    if (fileHandlerStyle) {
      Log(Joined("DownloadRoutineHandlerFile 1 headRequest", attempt, unit.downUrl, head->error()));
      if (ok) break;
      if (attempt < unit.downErrorCount) {
        ++attempt;
        co_yield Gs::WaitForSeconds{kRetryWaitSeconds};
        continue;
      }
    } else {
      if (ok) break;
      Log(Joined(prefix + " 1 headRequest", attempt, unit.downUrl, head->error()));
      if (attempt < unit.downErrorCount) {
        ++attempt;
        co_yield Gs::WaitForSeconds{kRetryWaitSeconds};
        continue;
      }
    }
    Fail(head->error());
    co_return;
  }

  if (unit.isS3md5) unit.md5 = head->GetResponseHeader("x-amz-meta-vomd5");
  const std::string lengthText = head->GetResponseHeader("Content-Length");
  int64_t length = 0;
  // A missing or malformed length ends the routine without a retry, because the later ranges and
  // checks are built on it.
  if (!ParseLength(lengthText, length)) {
    if (fileHandlerStyle) {
      std::string text = "DownloadFileMac DownloadRoutineHandlerFile 2: totalLengthStr null " + unit.downUrl;
      Gs::Debug::LogError(text);
      Fail(text);
    } else {
      Fail("请求错误: totalLengthStr null");
    }
    co_return;
  }
  const std::string logName = fileHandlerStyle ? "DownloadChunkRoutineHandlerFile" : prefix;
  Log(logName + " " + unit.downUrl + " totalLengthStr " + lengthText + "  md5 " + unit.md5);
  unit.size = length;
  _allSize = length;
  // Must be set before the caller goes on: PrepareTempForRoutine and CheckLength both read it.
  // Unlike in the blocking run, a length of 0 is accepted.
  expectedLength = length;
  out->ok = true;
  out->length = length;
}

// Opens the temporary file for the single and chunked routines: resumes a
// shorter one, starts over from a longer one. Throws on a file error.
bool DownloadFileMac::PrepareTempForRoutine(const std::string& logPrefix, int64_t& position) {
  const std::string temp = TempPath();
  const int64_t total = expectedLength;
  // With a total of 1000, a file of 400 bytes gives position 400 and false, one of 1000 gives
  // true, and one of 1200 is emptied and gives 0 and false.
  position = 0;
  if (_downUnit->clearTempFile) DownloadTempFile::Delete(temp);
  int64_t existing = DownloadTempFile::Length(temp);
  if (existing < 0) {
    // When the total is 0 as well, the new empty file is already whole and the function returns
    // true.
    tempFile->OpenEmpty(temp);
  } else if (existing > total) {
    tempFile->OpenEmpty(temp);
  } else {
    // A complete file is opened too, which is why the callers close it before the finishing steps.
    tempFile->OpenAppend(temp);
    position = existing;
    if (position > 0 && position < total) {
      Log(logPrefix + " 继续上次下 " + _downUnit->downUrl + " " + std::to_string(position));
    }
  }
  _curSize = position;
  // Already whole: straight to the finishing step.
  return position == total;
}

// Writes a body after `position` in BlockSize slices.
void DownloadFileMac::WriteSlices(const std::string& body, int64_t& position) {
  // 600000 bytes go out as 262144, 262144 and 75712. The position moves after a slice is written,
  // so it never counts bytes whose write threw. An empty body writes nothing.
  for (size_t offset = 0; offset < body.size(); offset += BlockSize) {
    size_t n = std::min(BlockSize, body.size() - offset);
    tempFile->Write(body.data() + offset, n);
    position += static_cast<int64_t>(n);
    _curSize = position;
  }
}

Gs::Routine DownloadFileMac::DownloadRoutine() {
  // Held in the coroutine frame, this keeps the worker and its unit alive across the waits.
  auto keep = shared_from_this();
  DownloadUnit& unit = *_downUnit;
  const std::string temp = TempPath();
  auto head = std::make_shared<HeadResult>();
  co_yield HeadRequest("DownloadRoutine", false, head);
  // HeadRequest has already set Error and its text.
  if (!head->ok) co_return;
  const int64_t total = head->length;
  SetState(DownloadMacState::Download);

  int64_t position = 0;
  try {
    // A file that is already whole, or a total of 0, goes to the finishing steps without a GET.
    if (PrepareTempForRoutine("DownloadRoutine", position)) {
      tempFile->Close();
      DownloadRoutineEnd();
      co_return;
    }
  } catch (const std::exception& e) {
    DropTempFile();
    Fail(std::string("下载中途出错:") + e.what());
    co_return;
  }

  int retries = 0;
  std::shared_ptr<Gs::WebRequest> request;
  while (true) {
    request = NewRequest("GET", unit.timeOut);
    // The range is sent even from position 0, so a server that honours it answers 206 rather than
    // 200. As in the blocking run, the end is the total itself.
    request->SetRequestHeader("Range", Range(position, total));
    co_yield request->SendWebRequest();
    if (Succeeded(*request)) break;
    Log(Joined("DownloadRoutine 2 downloadRequest", retries, unit.downUrl, request->error()));
    if (retries < unit.downErrorCount) {
      // The position stays valid for the next try, since nothing is written until a request has
      // succeeded.
      ++retries;
      co_yield Gs::WaitForSeconds{kRetryWaitSeconds};
      continue;
    }
    Fail(request->error());
    // The resumed part is given up here, unlike in the chunked routine, so the next run starts
    // from byte 0.
    DropTempFile();
    co_return;
  }

  const std::string& body = request->text();
  bool fits = false;
  try {
    if (request->responseCode() == 200) {
      // The server ignored the range: the body is the whole file.
      if (static_cast<int64_t>(body.size()) == total) {
        tempFile->OpenEmpty(temp);
        position = 0;
        fits = true;
      }
    } else {
      // The body must begin where the file ends and complete it: at position 400 of 1000 that
      // means a start of 400 and 600 bytes.
      fits = RangeStart(request->GetResponseHeader("Content-Range")) == position &&
             position + static_cast<int64_t>(body.size()) == total;
    }
    if (fits) WriteSlices(body, position);
    // A body that does not fit is not requested again; the routine ends in Error.
    if (!fits || position != total) {
      Fail("下载中途出错:DownloadRoutine 写入文件错误");
      DropTempFile();
      co_return;
    }
    // Closed before the finishing steps measure, hash and rename the file. A close that throws is
    // handled as a failed write.
    tempFile->Close();
  } catch (const std::exception& e) {
    Fail(std::string("下载中途出错:") + e.what());
    DropTempFile();
    co_return;
  }
  DownloadRoutineEnd();
}

Gs::Routine DownloadFileMac::DownloadChunkRoutine() {
  auto keep = shared_from_this();
  DownloadUnit& unit = *_downUnit;
  const std::string temp = TempPath();
  auto head = std::make_shared<HeadResult>();
  co_yield HeadRequest("DownloadChunkRoutine", false, head);
  if (!head->ok) co_return;
  const int64_t total = head->length;
  // A chunk of no bytes would never get anywhere.
  const int64_t chunk = unit.chunk > 0 ? unit.chunk : 1048576;

  int64_t position = 0;
  try {
    if (PrepareTempForRoutine("DownloadChunkRoutine", position)) {
      tempFile->Close();
      DownloadRoutineEnd();
      co_return;
    }
  } catch (const std::exception& e) {
    Gs::Debug::LogError("DownloadFileMac DownloadChunkRoutine 1 " + temp + " Exception: " + e.what());
    DropTempFile();
    Fail(std::string("下载中途出错:") + e.what());
    co_return;
  }

  // At the top of the loop `start` equals the number of bytes in the file, which is what lets each
  // chunk simply be appended.
  int64_t start = position;
  while (start < total) {
    // The end is inclusive. A total of 2500000 with chunks of 1048576 gives 0-1048575,
    // 1048576-2097151 and a last, shorter 2097152-2499999.
    const int64_t end = std::min(total, start + chunk) - 1;
    const int64_t wanted = end - start + 1;
    // Counted per chunk, so trouble with one chunk does not use up the retries of the next.
    int retries = 0;
    std::shared_ptr<Gs::WebRequest> request;
    bool wholeFile = false;
    while (true) {
      request = NewRequest("GET", unit.readWriteTimeOut);
      request->SetRequestHeader("Range", Range(start, end));
      co_yield request->SendWebRequest();
      std::string error = request->error();
      if (Succeeded(*request)) {
        const int64_t got = static_cast<int64_t>(request->text().size());
        // A 200 answer is taken when it has the size of the whole file, even if this was not the
        // first chunk. Otherwise the answer must be a 206 with the asked start and size.
        wholeFile = request->responseCode() == 200 && got == total;
        bool isRange = request->responseCode() == 206 &&
                       RangeStart(request->GetResponseHeader("Content-Range")) == start && got == wanted;
        if (wholeFile || isRange) break;
        // A body of another size than asked for would shift the file.
        error = kLengthMismatch;
      }
      Log(Joined("DownloadChunkRoutine 2 downloadRequest", retries, unit.downUrl, error));
      if (retries < unit.downErrorCount) {
        ++retries;
        co_yield Gs::WaitForSeconds{kRetryWaitSeconds};
        continue;
      }
      Fail(error);
      // Kept: a later run without clearTempFile resumes from it.
      try {
        tempFile->Close();
      } catch (const std::exception&) {
        // If closing fails, the file may lack part of what was written, so it is not left for a
        // later run to resume from.
        DownloadTempFile::Delete(temp);
      }
      co_return;
    }

    try {
      if (wholeFile) {
        // Drops the chunks gathered so far, because the answer already contains them.
        tempFile->OpenEmpty(temp);
        position = 0;
      }
      WriteSlices(request->text(), position);
      // True after the last chunk or a whole-file answer; the loop then ends and the finishing
      // steps find the file closed.
      if (position == total) tempFile->Close();
    } catch (const std::exception& e) {
      Gs::Debug::LogError("DownloadFileMac DownloadChunkRoutine 2 " + temp + " Exception: " + e.what());
      DropTempFile();
      Fail(std::string("下载中途出错:") + e.what());
      co_return;
    }
    // After a whole-file answer no chunk is left to ask for, so the loop condition is met at once.
    start = wholeFile ? total : end + 1;
  }
  DownloadRoutineEnd();
}

Gs::Routine DownloadFileMac::DownloadRoutineHandlerFile() {
  auto keep = shared_from_this();
  DownloadUnit& unit = *_downUnit;
  const std::string temp = TempPath();
  auto head = std::make_shared<HeadResult>();
  co_yield HeadRequest("DownloadRoutineHandlerFile", true, head);
  if (!head->ok) co_return;
  const int64_t total = head->length;
  if (unit.clearTempFile) {
    std::string reason;
    // A failed delete is an error here, because the download below appends and would carry on the
    // file that was to be cleared.
    if (!DownloadTempFile::Delete(temp, &reason)) {
      std::string text = "DownloadFileMac DownloadRoutineHandlerFile 3: " + temp + " " + reason;
      Gs::Debug::LogError(text);
      Fail(text);
      co_return;
    }
  }

  for (int attempt = 1;; ++attempt) {
    // Measured again on each pass: the request writes straight to disk, so a retry continues after
    // whatever the last one left. A missing file counts as 0.
    int64_t existing = std::max<int64_t>(0, DownloadTempFile::Length(temp));
    if (existing > total) {
      // Longer than the file: it cannot be the file's beginning.
      DownloadTempFile::Delete(temp);
      existing = 0;
    }
    Gs::Debug::Log("文件总共大小:" + std::to_string(existing) + ",totalLength=" + std::to_string(total));
    std::string error;
    // `existing` is at most the total by now, so this holds just for a total of 0 with no file. A
    // complete file matches neither branch and goes to the finishing steps without a request.
    if (existing >= total && DownloadTempFile::Length(temp) < 0) {
      // An empty file: nothing to ask for, but the file must be there.
      try {
        DownloadTempFile empty;
        empty.OpenEmpty(temp);
        empty.Close();
      } catch (const std::exception& e) {
        error = e.what();
      }
    } else if (existing < total) {
      auto request = NewRequest("GET", unit.readWriteTimeOut);
      request->SetFileDownload(temp, true);
      // Open-ended: with 400 bytes on disk it asks for "bytes=400-", everything from there on.
      request->SetRequestHeader("Range", "bytes=" + std::to_string(existing) + "-");
      request->SendWebRequest();
      while (!request->isDone()) {
        // The request counts its own bytes, so the part already on disk is added to keep the
        // progress from jumping back.
        _curSize = existing + static_cast<int64_t>(request->downloadedBytes());
        co_yield nullptr;
      }
      if (!Succeeded(*request)) {
        error = request->error();
      } else if (DownloadTempFile::Length(temp) != total) {
        // Success alone is not enough. The next pass measures the file again and resumes a short
        // one or deletes one that is too long.
        error = kLengthMismatch;
      }
    }
    // Replaces the running estimate with what is really on disk, also after a failure.
    _curSize = std::max<int64_t>(0, DownloadTempFile::Length(temp));
    if (error.empty()) {
      Log("DownloadRoutineHandlerFile suc " + unit.downUrl);
      // A failure in the finishing steps, such as a digest mismatch, is not retried; the routine
      // returns either way.
      DownloadRoutineEnd();
      co_return;
    }
    Log(Joined("DownloadRoutineHandlerFile 2 downloadRequest", attempt, unit.downUrl, error));
    // With downErrorCount 3 there are at most three passes, and with 0 still one. The temporary
    // file is kept, so a later run can resume from it.
    if (attempt >= unit.downErrorCount) {
      Fail(error);
      co_return;
    }
    co_yield Gs::WaitForSeconds{kRetryWaitSeconds};
  }
}

// Sends no head request: expectedLength stays -1, AllSize() stays 0 and the unit's md5 is used as
// given. With no digest set, a successful request is all that vouches for the file.
Gs::Routine DownloadFileMac::DownloadRoutineHandlerFileDirect() {
  auto keep = shared_from_this();
  DownloadUnit& unit = *_downUnit;
  const std::string temp = TempPath();
  SetState(DownloadMacState::Download);
  if (unit.clearTempFile) {
    std::string reason;
    if (!DownloadTempFile::Delete(temp, &reason)) {
      std::string text = "DownloadFileMac DownloadRoutineHandlerFileDirect 3 " + temp + " Exception: " + reason;
      Gs::Debug::LogError(text);
      Fail(text);
      co_return;
    }
  }

  for (int attempt = 1;; ++attempt) {
    auto request = NewRequest("GET", unit.readWriteTimeOut);
    // Without appending, each attempt writes the file from its start, so a retry downloads
    // everything again.
    request->SetFileDownload(temp, false);
    request->SendWebRequest();
    while (!request->isDone()) {
      const int64_t received = static_cast<int64_t>(request->downloadedBytes());
      _curSize = received;
      // No total is known, so the unit's size follows the bytes received.
      unit.size = received;
      co_yield nullptr;
    }
    // Read once more after the loop, because bytes may have arrived since the last frame's update.
    _curSize = static_cast<int64_t>(request->downloadedBytes());
    unit.size = _curSize.load();
    if (Succeeded(*request)) {
      Log("DownloadRoutineHandlerFileDirect suc " + unit.downUrl);
      DownloadRoutineEnd();
      co_return;
    }
    Log(Joined("DownloadRoutineHandlerFileDirect downloadRequest", attempt, unit.downUrl, request->error()));
    // Attempts are numbered from 1, so downErrorCount is the number of requests allowed, with at
    // least one sent.
    if (attempt >= unit.downErrorCount) {
      Fail(request->error());
      co_return;
    }
    co_yield Gs::WaitForSeconds{kRetryWaitSeconds};
  }
}

}  // namespace VoGameFramework::Download
