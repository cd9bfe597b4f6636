// ABInfo: the global registry of every bundle loaded (or being loaded) by
// any group, by bundle name. A bundle enters when its group creates its
// loader and leaves when that loader is disposed. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/core/MonoSingleton.h"

namespace VoGameFramework::AssetHelper {

class SingleABLoader;

class ABInfo : public Core::MonoSingleton<ABInfo> {
 public:
  std::unordered_map<std::string, std::shared_ptr<SingleABLoader>> AllLoadBundle;
};

}  // namespace VoGameFramework::AssetHelper
