// DownloadTempFile: the open temporary file of a download, written in order.
// Failures throw std::runtime_error with the path and the system's reason.
// The destructor closes a file still open without reporting. One thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace VoGameFramework::Download {

class DownloadTempFile {
 public:
  DownloadTempFile() = default;
  ~DownloadTempFile();
  DownloadTempFile(const DownloadTempFile&) = delete;
  DownloadTempFile& operator=(const DownloadTempFile&) = delete;

  // Opens `path` for writing after its end; creates it and its folders when missing.
  void OpenAppend(const std::string& path);
  // Creates `path` (and its folders) empty, or empties it.
  void OpenEmpty(const std::string& path);
  void Write(const char* data, size_t length);
  // Flushes and closes; a no-op when not open.
  void Close();
  bool IsOpen() const { return file != nullptr; }

  // The length of a file; -1 when there is none.
  static int64_t Length(const std::string& path);
  // Deletes a file if present; false (and `error`) when it is there and cannot go.
  static bool Delete(const std::string& path, std::string* error = nullptr);

 private:
  void Open(const std::string& path, const char* mode);
  std::FILE* file = nullptr;
  std::string openPath;
};

}  // namespace VoGameFramework::Download
