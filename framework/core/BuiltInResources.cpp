/*
 * Turns an asset name into a file below a configurable root by trying a fixed list of extensions
 * in order, and reads that file's bytes. The root is one static path behind a mutex; while it is
 * empty, the default is worked out anew on each call. Loading goes through finding, so both accept
 * the same names.
 */
#include "framework/core/BuiltInResources.h"

#include <array>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace VoGameFramework::Core {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 9> kTextExtensions = {".txt",  ".csv", ".bytes", ".json", ".xml",
                                                             ".html", ".htm", ".yaml",  ".fnt"};

struct Settings {
  std::mutex mutex;
  fs::path root;  // empty: the default
};

Settings& State() {
  static Settings settings;
  return settings;
}

}  // namespace

fs::path BuiltInResources::DefaultRootPath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the working directory stands in for the program's folder.
  if (ec || exe.empty()) return fs::current_path(ec) / "resources";
  return exe.parent_path() / "resources";
}

fs::path BuiltInResources::RootPath() {
  Settings& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.root.empty()) return s.root;
  }
  return DefaultRootPath();
}

void BuiltInResources::SetRootPath(const fs::path& path) {
  Settings& s = State();
  std::lock_guard lock(s.mutex);
  s.root = path;
}

std::optional<fs::path> BuiltInResources::FindTextAsset(std::string_view name) {
  // Normalising first lets "a/../b" pass as "b", while "a/../../b" becomes "../b" and is refused
  // for its first part.
  fs::path relative = fs::path(name).lexically_normal();
  if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.empty() ||
      *relative.begin() == "..") {
    return std::nullopt;
  }
  const fs::path base = RootPath() / relative;
  std::error_code ec;
  for (std::string_view extension : kTextExtensions) {
    fs::path candidate = base;
    // Appended, not replaced, so "a.b" is tried as "a.b.txt".
    candidate += extension;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> BuiltInResources::LoadTextAsset(std::string_view name) {
  std::optional<fs::path> file = FindTextAsset(name);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace VoGameFramework::Core
