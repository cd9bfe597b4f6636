/*
 * Resolves the folder the bundles are read from and vets names before they are joined to it. One
 * mutex-guarded path holds the override: SetRoot writes it, and Root falls back to DefaultRoot
 * while it is empty. The name check works on the text alone and touches neither that state nor the
 * disk.
 */
#include "engine/bundle/BundlePaths.h"

#include <mutex>
#include <string>
#include <system_error>

namespace Gs {

namespace fs = std::filesystem;

namespace {
struct RootState {
  std::mutex mutex;
  fs::path root;
};
RootState& State() {
  static RootState state;
  return state;
}
}  // namespace

fs::path BundlePaths::DefaultRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const std::string folder(kBuildFolderName);
  // If the link cannot be read, the working directory stands in; reusing ec keeps this lookup from
  // throwing as well.
  if (ec || exe.empty()) return fs::current_path(ec) / folder;
  return exe.parent_path() / folder;
}

fs::path BundlePaths::Root() {
  {
    RootState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.root.empty()) return s.root;
  }
  return DefaultRoot();
}

void BundlePaths::SetRoot(const fs::path& root) {
  RootState& s = State();
  std::lock_guard lock(s.mutex);
  s.root = root;
}

bool BundlePaths::IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  // Walk the parts: an empty part ("a//b") or a dot part is refused, so the
  // name is always a plain downward path.
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: "a/" sets start to 2, and the
  // extra round finds an empty part.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace Gs
