// ABDefine: shared names of the bundle layer, and the completion callback
// every bundle load reports through.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace VoGameFramework::AssetHelper {

class ABDefine {
 public:
  ABDefine() = delete;
  // The asset name of the manifest object inside the manifest bundle.
  static constexpr std::string_view ASSETBUNDLE_MANIFEST = "AssetBundleManifest";
};

// Called with the bundle name ("csv/csv.ab") of a bundle that finished loading.
using DelegateLoadComplete = std::function<void(const std::string& abName)>;

}  // namespace VoGameFramework::AssetHelper
