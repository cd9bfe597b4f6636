// ReadRegularFile: the bytes of a regular file of at most a given size, for
// every reader of content or saved data whose file someone else may have
// replaced (a link to /dev/zero, a FIFO, a folder, a file of gigabytes).
//
// The type is checked before the file is opened (a link is followed, so a
// link to a regular file is fine and a link to a device is not), the open
// never blocks (O_NONBLOCK: a FIFO swapped in between the check and the open
// answers at once), and the open file is checked again, so nothing but a
// regular file is ever read. The size limit applies to the size the file
// has and to what is read, so a file that grows while it is read is refused
// too. Nothing is allocated beyond the file's size.
//
// Threading: any thread; no shared state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Gs {

enum class FileReadStatus {
  Ok,
  Missing,      // no file of that name (or a folder on the way is missing)
  NotRegular,   // a folder, device, FIFO, socket
  TooLarge,     // more than the limit
  Unreadable,   // it exists but cannot be opened or read (permissions, I/O)
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Ok;
  // What went wrong, for a log line ("not a regular file: a FIFO", "7 GiB is
  // more than the 512 MiB allowed", "Permission denied"); empty on success.
  std::string error;
  bool ok() const { return status == FileReadStatus::Ok; }
};

// Reads the file at `path` into `out` (replacing its content) when it is a
// regular file of at most `maxBytes` bytes.
FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);
FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out);

}  // namespace Gs
