// PathTools: where the bundles are and how their bytes are descrambled.
// Every function may be called from any thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VoGameFramework::AssetHelper {

class PathTools {
 public:
  PathTools() = delete;

  // "ab_local".
  static std::string GetBuildABName();
  // The bundle folder: "ab_local" beside the executable unless the engine's
  // bundle root setting (Gs::BundlePaths::SetRoot) points elsewhere. This is
  // a desktop build: no URL scheme is put in front.
  static std::string GetStreamingAssetsPath();

  // Descrambles the first 50 bytes in place (fewer when shorter) and returns
  // the same array. Its own inverse.
  static std::vector<uint8_t>& DecryptAB(std::vector<uint8_t>& data);
  // The same over every byte (used for enciphered CSV files).
  static std::vector<uint8_t>& DecryptFull(std::vector<uint8_t>& data);
};

}  // namespace VoGameFramework::AssetHelper
