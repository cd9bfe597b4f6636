// DataFolderLock: one program at a time on a data folder. Two games on the
// same folder each keep their own cherry count in memory and write it over
// the other's, so the second one must know the first is there.
//
// The lock is an advisory lock (flock) on the file "instance.lock" in the
// folder, which holds the holder's process id as text for the message of the
// one that finds it taken. The system drops the lock when the holder ends in
// any way (a crash, SIGKILL), so a stale file never blocks a start. A folder
// that cannot be written is locked through the existing file when there is
// one; with none the lock is unavailable, which harms nothing there: nothing
// is written into such a folder.
//
// Threading: any thread; one object per folder per process. The lock lasts
// as long as the object.
#pragma once
#include <string>
#include <sys/types.h>

namespace Gs {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "instance.lock";

  enum class State {
    Held,       // this object holds the lock
    Taken,      // another process holds it
    Unavailable // it cannot be taken at all (see error)
  };

  // Tries once, without waiting.
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return current; }
  // The process holding the lock when Taken (0 when it did not say).
  pid_t holder() const { return holderPid; }
  // Why the lock is Unavailable.
  const std::string& error() const { return problem; }

 private:
  int fd = -1;
  State current = State::Unavailable;
  pid_t holderPid = 0;
  std::string problem;
};

}  // namespace Gs
