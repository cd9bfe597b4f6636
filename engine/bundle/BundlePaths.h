// BundlePaths: where the content bundles live. The folder is "ab_local"
// beside the running executable unless SetRoot points elsewhere (tests use a
// temp folder, tools their output folder). Inside it: the manifest bundle
// "ab_local", one folder per group with its ".ab" bundles, and the
// addressable catalog "catalog.json".
// Every function may be called from any thread.
#pragma once
#include <filesystem>
#include <string_view>

namespace Gs {

class BundlePaths {
 public:
  BundlePaths() = delete;

  // The bundle folder's name, which is also the manifest bundle's name.
  static constexpr std::string_view kBuildFolderName = "ab_local";

  // "ab_local" beside the running executable.
  static std::filesystem::path DefaultRoot();
  static std::filesystem::path Root();
  // An empty path goes back to the default.
  static void SetRoot(const std::filesystem::path& root);

  // True when `name` is a relative path that stays inside the folder it is
  // joined to ("csv/csv.ab" yes; "", "/etc/x", "../x", "a/../../x" no).
  static bool IsSafeRelativeName(std::string_view name);
};

}  // namespace Gs
