/*
 * Settles where the program keeps its data and proves the folder usable before handing it out. An
 * override wins over the XDG and home folders. The chosen candidate is created and probed by a
 * real write, and a success is remembered so that later calls for the same folder skip the disk.
 * One process-wide state behind a mutex holds the override, the identifier and these results,
 * while a separate atomic counter tells callers that the override was set again.
 */
#include "engine/platform/AppPaths.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/log/Log.h"

namespace Gs {

namespace {

constexpr const char* kFolderName = "gapstride";

// The mutex guards the strings and the flag. The generation is atomic because DataDirGeneration
// reads it without taking the mutex.
struct PathState {
  std::mutex mutex;
  std::string overridePath;
  std::string identifier = "com.gapstride.game";
  std::string readyPath;     // the folder last found usable
  std::string reportedPath;  // the folder whose failure was last logged
  bool reported = false;
  std::atomic<uint64_t> generation{0};
};

PathState& State() {
  static PathState state;
  return state;
}

// An empty HOME counts as unset, so the password database is asked next. An empty result means
// that neither source gave a folder.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string DefaultDataDir() {
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return (std::filesystem::path(xdg) / kFolderName).string();
  }
  std::string home = HomeFolder();
  if (home.empty()) return {};
  return (std::filesystem::path(home) / ".local" / "share" / kFolderName).string();
}

// The caller must already hold s.mutex, which is not recursive: calling DataDirCandidate from
// under the lock instead would lock it twice.
std::string CandidateLocked(const PathState& s) { return s.overridePath.empty() ? DefaultDataDir() : s.overridePath; }

// Creates the folder and proves it writable by making and removing a probe file.
// Returns an empty text on success, otherwise what went wrong.
std::string PrepareFolder(const std::string& folder) {
  if (folder.empty()) return "no home folder to put it in";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot create it: " + ec.message();
  if (!std::filesystem::is_directory(folder, ec)) return "it is not a folder";
  // The process id in the name keeps two processes probing the same folder from removing each
  // other's file.
  std::string probe = (std::filesystem::path(folder) / (".write-probe-" + std::to_string(getpid()))).string();
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("cannot write in it: ") + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::WebGLPlayer:
      return "WebGLPlayer";
  }
  // Reached only by a value outside the cases above.
  return "LinuxPlayer";
}

std::string Application::persistentDataPath() {
  PathState& s = State();
  std::lock_guard lock(s.mutex);
  std::string folder = CandidateLocked(s);
  // The candidate is worked out anew on each call, so a changed environment variable gives a
  // different folder, which misses this shortcut and is probed.
  if (!folder.empty() && folder == s.readyPath) return folder;
  std::string problem = PrepareFolder(folder);
  if (problem.empty()) {
    s.readyPath = folder;
    return folder;
  }
  // The flag is needed beside the path: with no home folder the candidate is empty and equals the
  // initial reportedPath, so comparing paths alone would never log that failure.
  if (!s.reported || s.reportedPath != folder) {
    s.reported = true;
    s.reportedPath = folder;
    Debug::LogError("Data folder \"" + folder + "\" is not usable (" + problem + "); nothing will be saved there");
  }
  return {};
}

void Application::SetDataDirOverride(const std::string& path) {
  PathState& s = State();
  std::lock_guard lock(s.mutex);
  s.overridePath = path;
  // Forgetting both results makes the next persistentDataPath probe again and lets it log again,
  // even when the same path is set twice.
  s.readyPath.clear();
  s.reported = false;
  s.generation.fetch_add(1, std::memory_order_acq_rel);
}

std::string Application::DataDirCandidate() {
  PathState& s = State();
  std::lock_guard lock(s.mutex);
  return CandidateLocked(s);
}

uint64_t Application::DataDirGeneration() { return State().generation.load(std::memory_order_acquire); }

RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }

std::string Application::identifier() {
  PathState& s = State();
  std::lock_guard lock(s.mutex);
  return s.identifier;
}

void Application::SetIdentifier(const std::string& id) {
  PathState& s = State();
  std::lock_guard lock(s.mutex);
  s.identifier = id;
}

}  // namespace Gs
