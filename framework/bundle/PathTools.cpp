/*
 * Forwards the bundle folder lookup and the descrambling to the engine's bundle helpers; both
 * descramblers change the caller's buffer and return that same reference, so a call can stand
 * directly as another call's argument.
 */
#include "framework/bundle/PathTools.h"

#include "engine/bundle/BundlePaths.h"
#include "engine/bundle/BundleScramble.h"

namespace VoGameFramework::AssetHelper {

std::string PathTools::GetBuildABName() { return std::string(Gs::BundlePaths::kBuildFolderName); }

std::string PathTools::GetStreamingAssetsPath() { return Gs::BundlePaths::Root().string(); }

std::vector<uint8_t>& PathTools::DecryptAB(std::vector<uint8_t>& data) {
  Gs::BundleScramble::ApplyHead(data);
  return data;
}

std::vector<uint8_t>& PathTools::DecryptFull(std::vector<uint8_t>& data) {
  Gs::BundleScramble::ApplyFull(data);
  return data;
}

}  // namespace VoGameFramework::AssetHelper
