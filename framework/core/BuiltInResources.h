// BuiltInResources: the engine's built-in resources, a folder "resources"
// installed beside the program. Assets are addressed by their path inside the
// folder without extension ("csv/Language"), as the engine's resource loader
// does; a text asset is a file with one of the text extensions, tried in the
// order .txt, .csv, .bytes, .json, .xml, .html, .htm, .yaml, .fnt.
//
// The folder is a setting: by default "resources" beside the running
// executable; SetRootPath points it elsewhere (tests use a temp folder).
// A name that would lead outside the folder finds nothing.
// Every function may be called from any thread.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace VoGameFramework::Core {

class BuiltInResources {
 public:
  BuiltInResources() = delete;

  // "resources" beside the running executable.
  static std::filesystem::path DefaultRootPath();
  static std::filesystem::path RootPath();
  // An empty path goes back to the default.
  static void SetRootPath(const std::filesystem::path& path);

  // The file of the text asset `name`, if there is one.
  static std::optional<std::filesystem::path> FindTextAsset(std::string_view name);
  // The bytes of the text asset `name`, if there is one.
  static std::optional<std::string> LoadTextAsset(std::string_view name);
};

}  // namespace VoGameFramework::Core
