/*
 * Wraps a C stdio stream for writing one file in order: an open call sets the stream and its path,
 * Write appends, and Close confirms the data was accepted. Stream errors become exceptions, while
 * Length and Delete report through their return values.
 */
#include "framework/download/DownloadTempFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace VoGameFramework::Download {

namespace fs = std::filesystem;

DownloadTempFile::~DownloadTempFile() {
  // Does not use Close, which can throw; an exception leaving a destructor would end the program.
  if (file) std::fclose(file);
}

void DownloadTempFile::Open(const std::string& path, const char* mode) {
  Close();
  fs::path target(path);
  std::error_code ec;
  // A folder error is not raised here; the fopen below then fails and reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  file = std::fopen(path.c_str(), mode);
  if (!file) throw std::runtime_error("Could not open " + path + ": " + std::strerror(errno));
  openPath = path;
}

void DownloadTempFile::OpenAppend(const std::string& path) { Open(path, "ab"); }
void DownloadTempFile::OpenEmpty(const std::string& path) { Open(path, "wb"); }

// Success may only mean the data is buffered, so a full disk can show up as late as Close.
void DownloadTempFile::Write(const char* data, size_t length) {
  if (!file) throw std::runtime_error("The temporary file is not open");
  if (std::fwrite(data, 1, length, file) != length) {
    throw std::runtime_error("Could not write " + openPath + ": " + std::strerror(errno));
  }
}

void DownloadTempFile::Close() {
  if (!file) return;
  bool ok = std::fflush(file) == 0;
  // Saved at once because fclose can change errno.
  int flushErrno = errno;
  ok = std::fclose(file) == 0 && ok;
  // Cleared before the throw, so the destructor does not close the stream twice.
  file = nullptr;
  if (!ok) throw std::runtime_error("Could not write " + openPath + ": " + std::strerror(flushErrno ? flushErrno : errno));
}

int64_t DownloadTempFile::Length(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  auto length = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(length);
}

bool DownloadTempFile::Delete(const std::string& path, std::string* error) {
  std::error_code ec;
  // A missing file sets no error code and so counts as deleted.
  fs::remove(path, ec);
  if (ec && error) *error = ec.message();
  return !ec;
}

}  // namespace VoGameFramework::Download
