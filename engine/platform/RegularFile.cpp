/*
 * Reads a whole file into memory only if it is a regular file within the caller's size limit. Both
 * public overloads share one template, which checks the path, opens it, checks the opened
 * descriptor again and then reads to the end. The size from fstat only sets the first buffer size;
 * the limit is enforced again while reading, as the file may change meanwhile. Failures come back
 * as a status with a text, and the output is then empty.
 */
#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Gs {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// "512 MiB", "6 GiB", "1.5 KiB", "17 bytes".
std::string SizeText(unsigned long long bytes) {
  const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  double value = static_cast<double>(bytes);
  // 1536 bytes are divided once to 1.5 and print as "1.5 KiB"; 2048 become exactly 2 and print
  // without a decimal. Division stops at TiB, the last unit.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  if (unit == 0 || value == static_cast<double>(static_cast<unsigned long long>(value))) {
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), units[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  }
  return text;
}

FileReadResult Failure(FileReadStatus status, std::string error) { return {status, std::move(error)}; }

FileReadResult FromErrno(int error) {
  // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
  if (error == ENOENT || error == ENOTDIR) return Failure(FileReadStatus::Missing, std::strerror(error));
  return Failure(FileReadStatus::Unreadable, std::strerror(error));
}

FileReadResult CheckStat(const struct stat& st, size_t maxBytes) {
  if (!S_ISREG(st.st_mode)) return Failure(FileReadStatus::NotRegular, std::string("not a regular file: ") + KindOf(st.st_mode));
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
    return Failure(FileReadStatus::TooLarge, SizeText(static_cast<unsigned long long>(st.st_size)) +
                                                 " is more than the " + SizeText(maxBytes) + " allowed");
  }
  return {};
}

template <class Buffer>
FileReadResult ReadInto(const std::string& path, size_t maxBytes, Buffer& out) {
  out.clear();
  struct stat st {};
  // Checked before opening, because merely opening a device can have side effects.
  if (::stat(path.c_str(), &st) != 0) return FromErrno(errno);
  if (FileReadResult checked = CheckStat(st, maxBytes); !checked.ok()) return checked;

  // O_NONBLOCK keeps the open from waiting for a writer if the name has become a FIFO since the
  // check.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  // Closes the descriptor on every return below. The returned result is built before the
  // destructor runs, so errno is still that of the failed call.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  // The name may have been given to something else between the check and the open.
  if (::fstat(fd, &st) != 0) return FromErrno(errno);
  if (FileReadResult checked = CheckStat(st, maxBytes); !checked.ok()) return checked;

  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) {
      // The file may have grown since fstat: look for one byte more, within the limit.
      if (got >= maxBytes) {
        // The buffer already holds maxBytes, so the extra byte goes into a local: getting one
        // means the file is too large, getting none means it ended exactly at the limit.
        char extra;
        ssize_t n = ::read(fd, &extra, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) return Failure(FileReadStatus::TooLarge, "it grows past the " + SizeText(maxBytes) + " allowed");
        if (n < 0) return Failure(FileReadStatus::Unreadable, std::strerror(errno));
        break;
      }
      // With a 100-byte file and a large limit, the full buffer grows to 4196, the next read
      // returns 0, and the final resize trims it back to 100. A file that reports size 0 but has
      // content is read through this same growth.
      out.resize(std::min(maxBytes, got + 4096));
    }
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      out.clear();
      return Failure(FileReadStatus::Unreadable, std::strerror(error));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return {};
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  FileReadResult result = ReadInto(path, maxBytes, out);
  // Some failures inside ReadInto return with the buffer already filled, such as a file growing
  // past the limit; clearing here keeps partial content from the caller.
  if (!result.ok()) out.clear();
  return result;
}

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out) {
  FileReadResult result = ReadInto(path, maxBytes, out);
  if (!result.ok()) out.clear();
  return result;
}

}  // namespace Gs
