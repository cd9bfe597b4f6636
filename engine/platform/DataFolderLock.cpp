/*
 * Takes the folder's lock in the constructor and gives it up in the destructor. The constructor
 * opens the lock file, tries flock once without waiting, and then either records its own process
 * id or reads the one left by the holder.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace Gs {

namespace {

// Parsing stops at the newline, so "4321\n" gives 4321; an empty or unreadable text gives 0.
pid_t ReadHolder(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  const auto [end, ec] = std::from_chars(text, text + n, pid);
  return ec == std::errc() && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  bool writable = true;
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // flock also works on a read-only descriptor, so an existing file can still be locked here.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    problem = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Copied at once, since the calls below may overwrite errno.
    const int error = errno;
    if (error == EWOULDBLOCK) {
      current = State::Taken;
      holderPid = ReadHolder(fd);
    } else {
      problem = "cannot lock " + path + ": " + std::strerror(error);
    }
    ::close(fd);
    fd = -1;
    return;
  }
  current = State::Held;
  // Written only once the lock is held, so a process that finds it taken leaves the holder's id
  // intact.
  if (writable) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  }
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor drops the lock; the file stays for the next holder.
  if (fd >= 0) ::close(fd);
}

}  // namespace Gs
