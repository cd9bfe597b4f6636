// DownloadFileMac: the shared finishing steps and the blocking run. The
// routines are in DownloadFileMacRoutines.cpp.
#include "framework/download/DownloadFileMac.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/archive/ZipExtract.h"
#include "engine/crypto/Md5.h"
#include "engine/log/Log.h"
#include "engine/net/HttpStream.h"
#include "framework/core/Extensions.h"
#include "framework/core/VoGFHelper.h"
#include "framework/download/DownloadTempFile.h"

namespace VoGameFramework::Download {

namespace fs = std::filesystem;

namespace {

void Log(const std::string& text) { Core::VoGFHelper::DebugLog(DownloadFileMac::TAG, text); }

// A failure of the transfer step of the blocking run, with its text.
class TransferFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// CheckLength and ReceiveToTempFile share this text, so a length mismatch reads the same in
// Error() whichever of them finds it.
constexpr const char* kLengthMismatch = "本地文件与线上文件长度不一致";

}  // namespace

// The switch has no default label, so a compiler can warn when a new enumerator lacks a case.
// "Unknown" is reached with a value outside the enumerators.
const char* DownloadMacStateName(DownloadMacState state) {
  switch (state) {
    case DownloadMacState::None: return "None";
    case DownloadMacState::ResetSize: return "ResetSize";
    case DownloadMacState::Download: return "Download";
    case DownloadMacState::Md5: return "Md5";
    case DownloadMacState::Complete: return "Complete";
    case DownloadMacState::Error: return "Error";
  }
  return "Unknown";
}

// The unit is shared, not copied: the size and md5 written to it during a download are seen by its
// other holders.
DownloadFileMac::DownloadFileMac(std::shared_ptr<DownloadUnit> downUnit)
    : _downUnit(std::move(downUnit)), tempFile(std::make_unique<DownloadTempFile>()) {
  // NewRequest copies this list into the routines' requests. The blocking run passes its own
  // header list to HttpStream instead.
  requestHeaders.emplace_back("User-Agent", UserAgent);
}

// Defaulted here because the header merely forward-declares HttpStream and DownloadTempFile, and
// unique_ptr needs the complete types to delete them.
DownloadFileMac::~DownloadFileMac() = default;

// Returns a copy made under the lock, since the worker thread may replace the text while another
// thread reads it.
std::string DownloadFileMac::Error() const {
  std::lock_guard lock(errorLock);
  return _error;
}

void DownloadFileMac::SetError(std::string text) {
  std::lock_guard lock(errorLock);
  _error = std::move(text);
}

// "a.zip" gives "a.zip.temp". Both names lie in the same folder, which lets the final rename move
// the file without copying it.
std::string DownloadFileMac::TempPath() const { return _downUnit->savePath + TempSuffix; }

void DownloadFileMac::Fail(std::string text) {
  // The text is stored before the state, so a thread that sees Error already finds the reason in
  // Error().
  SetError(std::move(text));
  SetState(DownloadMacState::Error);
}

void DownloadFileMac::DropTempFile() {
  // The old object is destroyed before the file is deleted, and a fresh one takes its place so
  // that tempFile is never null for the next step.
  tempFile = std::make_unique<DownloadTempFile>();
  DownloadTempFile::Delete(TempPath());
}

void DownloadFileMac::CloseConnection() {
  // The stream exists only once Run has created it, hence the null check.
  if (httpRequest) httpRequest->Close();
}

// ---- MD5 ----

std::string DownloadFileMac::GetMD5HashFromFile(const std::string& path) {
  // Exceptions end here as an empty string. CheckMd5 compares it with a non-empty digest, so an
  // unreadable file counts as a mismatch.
  try {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("Could not find file '" + path + "'");
    Gs::Md5 md5;
    std::vector<char> block(BlockSize);
    size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) md5.Update(block.data(), n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and
    // must be asked before fclose ends the stream.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw std::runtime_error("Could not read file '" + path + "'");
    return md5.FinalHex();
  } catch (const std::exception& e) {
    Gs::Debug::LogError("DownloadFileMac GetMD5HashFromFile $" + path + " Exception: " + e.what());
    return {};
  }
}

bool DownloadFileMac::CheckMd5() {
  const std::string& expected = _downUnit->md5;
  // Without an expected digest the check passes and the state never becomes Md5.
  if (expected.empty()) return true;
  const std::string temp = TempPath();
  SetState(DownloadMacState::Md5);
  try {
    if (GetMD5HashFromFile(temp) == expected) return true;
    // A bad file of full length must not stay: the next attempt would take it for a finished
    // download, skip the transfer and fail here again.
    DownloadTempFile::Delete(temp);
    std::string text = "DownloadFileMac CheckMd5 false " + temp;
    Gs::Debug::LogError(text);
    Fail(text);
  } catch (const std::exception& e) {
    std::string text = "DownloadFileMac CheckMd5 " + temp + " Exception " + e.what();
    Gs::Debug::LogError(text);
    Fail(text);
  }
  return false;
}

// A file of another length than the server announced is not the file,
// whether an MD5 is expected or not.
bool DownloadFileMac::CheckLength() {
  // The direct routine leaves expectedLength at -1, so for it this check accepts whatever length
  // arrived.
  if (expectedLength < 0) return true;
  const std::string temp = TempPath();
  int64_t length = DownloadTempFile::Length(temp);
  if (length < 0 || length == expectedLength) return true;  // a missing file is the next step's error
  // With 1000 bytes announced and 990 on disk, the file is deleted and the worker ends in Error.
  DownloadTempFile::Delete(temp);
  std::string text = std::string("下载中途出错:") + kLengthMismatch;
  Log(text + " " + temp + " " + std::to_string(length) + " " + std::to_string(expectedLength));
  Fail(text);
  return false;
}

// ---- finishing ----

void DownloadFileMac::DelectDir(const std::string& srcPath) {
  try {
    Core::Extensions::EmptyDirectory(srcPath);
  } catch (const std::exception& e) {
    Gs::Debug::LogError("DownloadFileMac DelectDir $" + srcPath + " Exception: " + e.what());
    // Rethrows the same exception, which Unzip catches, so nothing is extracted into a folder that
    // could not be emptied.
    throw;
  }
}

bool DownloadFileMac::Unzip() {
  const DownloadUnit& unit = *_downUnit;
  // Having nothing to extract counts as success; the downloaded file simply stays at savePath.
  if (unit.unzipPath.empty() || !unit.isUnzip) return true;
  try {
    // A refused archive leaves the folder as it was.
    Gs::CheckZipArchive(unit.savePath);
    DelectDir(unit.unzipPath);
    Gs::ExtractZipToDirectory(unit.savePath, unit.unzipPath);
    // The archive is removed after the extraction has returned without throwing. A failing remove
    // throws too and ends in Error.
    if (unit.isDeleAfterUnzip) fs::remove(unit.savePath);
    return true;
  } catch (const std::exception& e) {
    std::string text = "DownloadFileMac Unzip " + unit.unzipPath + " Exception : " + e.what();
    Gs::Debug::LogError(text);
    Fail(text);
    return false;
  }
}

void DownloadFileMac::DownloadRoutineEnd() {
  // Both checks run on the temporary file, before anything at savePath changes. The length comes
  // first because it is cheap and spares hashing a file already known to be wrong. Each check has
  // set Error itself when it returns false.
  if (!CheckLength() || !CheckMd5()) return;
  const std::string temp = TempPath();
  const std::string& savePath = _downUnit->savePath;
  // A missing file passes CheckLength, and also CheckMd5 when no digest is expected, so it is
  // caught here.
  if (!fs::exists(temp)) {
    std::string text = "DownloadFileMac DownloadRoutineEnd Exists false " + temp;
    Log(text);
    Gs::Debug::LogError(text);
    Fail(text);
    return;
  }
  try {
    // rename replaces a file already at savePath in one step, so a crash here
    // leaves either the old file or the new one, never neither.
    fs::rename(temp, savePath);
  } catch (const std::exception& e) {
    std::string text = "DownloadFileMac DownloadRoutineEnd " + temp + " Exception: " + e.what();
    Log(text);
    Gs::Debug::LogError(text);
    Fail(text);
    return;
  }
  // By now savePath holds the new file, and it is not rolled back when the extraction fails.
  if (!Unzip()) return;
  // Set last, so a thread polling the state sees Complete after the rename and any extraction are
  // done.
  SetState(DownloadMacState::Complete);
}

// ---- the blocking run ----

void DownloadFileMac::Run() {
  // Keeps the worker alive until Run returns, even if its other holders let go. The worker must
  // therefore be owned by a shared_ptr.
  auto keep = shared_from_this();
  ++_tryCount;
  const DownloadUnit& unit = *_downUnit;
  httpRequest = std::make_unique<Gs::HttpStream>();
  try {
    // The timeouts are widened to 64 bits before the multiplication turns seconds into
    // milliseconds: 30 becomes 30000.
    httpRequest->Open(unit.downUrl, {{"User-Agent", UserAgent}}, int64_t{unit.timeOut} * 1000,
                      int64_t{unit.readWriteTimeOut} * 1000);
  } catch (const std::exception& e) {
    CloseConnection();
    Fail(std::string("请求错误: ") + e.what());
    return;
  }
  SetState(DownloadMacState::ResetSize);
  if (!ReadContentLength()) {
    CloseConnection();
    return;
  }
  SetState(DownloadMacState::Download);
  bool received = ReceiveToTempFile();
  // Closed before the finishing steps, so the connection is not held open during hashing and
  // extraction.
  CloseConnection();
  if (!received) return;
  DownloadRoutineEnd();
}

bool DownloadFileMac::ReadContentLength() {
  DownloadUnit& unit = *_downUnit;
  int64_t length = httpRequest->ContentLength();
  // The header's value replaces the md5 the unit carried; if it is empty, CheckMd5 has nothing to
  // compare.
  if (unit.isS3md5) unit.md5 = httpRequest->GetResponseHeader("x-amz-meta-vomd5");
  Log("Download " + unit.downUrl + " totalLengthStr " + std::to_string(length) + "  md5 " + unit.md5);
  // Exactly 0 is refused. A negative length means that none was announced and goes on.
  if (length == 0) {
    Fail("获取文件长度为 0");
    return false;
  }
  _curSize = 0;
  // An answer that announces no length is read to its end; its length is
  // known only then, and a left temporary file cannot be resumed.
  expectedLength = length;
  _allSize = length;
  unit.size = length;
  return true;
}

bool DownloadFileMac::ReceiveToTempFile() {
  DownloadUnit& unit = *_downUnit;
  const std::string temp = TempPath();
  const int64_t total = expectedLength;
  int64_t position = 0;
  try {
    if (unit.clearTempFile || total < 0) DownloadTempFile::Delete(temp);
    // A negative length means no file. An empty file counts as existing, but leaves position at 0
    // and needs no second request.
    int64_t existing = DownloadTempFile::Length(temp);
    if (existing >= 0) {
      tempFile->OpenAppend(temp);
      position = existing;
      // The whole file is already there: the open answer's body is left unread and the finishing
      // steps judge the file.
      if (position == total) {
        tempFile->Close();
        _curSize = position;
        return true;
      }
      // The handler below deletes the file, so the next attempt starts from nothing.
      if (position > total) throw TransferFailure("本地已下载临时文件大于线上文件长度");
    } else {
      tempFile->OpenEmpty(temp);
    }

    if (position > 0) {
      // The rest of the file, by a second request.
      httpRequest->Close();
      // With 400 of 1000 bytes present this asks for "bytes=400-1000". The last byte is 999, but
      // HTTP lets a range run past the end and the server stops there.
      httpRequest->Open(unit.downUrl,
                        {{"User-Agent", UserAgent}, {"Range", "bytes=" + std::to_string(position) + "-" + std::to_string(total)}},
                        int64_t{unit.timeOut} * 1000, int64_t{unit.readWriteTimeOut} * 1000);
      if (httpRequest->StatusCode() == 200) {
        // The server ignored the range: this is the whole file.
        tempFile->OpenEmpty(temp);
        // The count restarts with the file. Left at 400, a whole body of 1000 bytes would count to
        // 1400 and be refused as too long.
        position = 0;
      } else if (httpRequest->StatusCode() != 206 ||
                 !httpRequest->GetResponseHeader("Content-Range").starts_with("bytes " + std::to_string(position) + "-")) {
        // Bytes from another offset would land in the wrong place: at position 400 an answer of
        // "bytes 0-999/1000" is refused.
        throw TransferFailure("The server answered the range with " + httpRequest->GetResponseHeader("Content-Range"));
      }
    }
    _curSize = position;

    std::vector<char> block(BlockSize);
    while (size_t n = httpRequest->Read(block.data(), block.size())) {
      // Tested before the write, so the file never grows past the total: at 900 of 1000, a block
      // of 200 throws. This also keeps surplus bytes from reaching the file once it is closed
      // below.
      if (total >= 0 && position + static_cast<int64_t>(n) > total) throw TransferFailure(kLengthMismatch);
      tempFile->Write(block.data(), n);
      position += static_cast<int64_t>(n);
      _curSize = position;
      if (position == total) tempFile->Close();
    }
    // The body ended early, for example at 990 of 1000 bytes.
    if (total >= 0 && position != total) throw TransferFailure(kLengthMismatch);
    tempFile->Close();
    if (total < 0) {
      // The length is known at last; CheckLength then compares the file on disk with the bytes
      // received.
      expectedLength = position;
      _allSize = position;
      unit.size = position;
    }
    return true;
  } catch (const std::exception& e) {
    // A failed transfer costs the temporary file, so the next attempt starts at byte 0. The file
    // is gone before Error becomes visible.
    DropTempFile();
    Fail(std::string("下载中途出错:") + e.what());
    return false;
  }
}

}  // namespace VoGameFramework::Download
