// AssetBundleMgr: the bundle layer's front, a scene-persistent singleton.
//
// Bundles are named "<group>/<cell>.ab": the group is the first-level folder
// under "ab_local", the cell the bundle file inside it. A pack load waits for
// the manifest (its loading starts when the manager is created), finds or
// creates the group, and loads the bundle after its dependencies. The first
// pack load of a group fixes the group's mode and handler (see MultiABMgr):
// LoadAssetBundlePack gives the single-handler mode, LoadAssetBundlePackEx
// the per-bundle mode. Assets are handed out by group and bundle, with the
// optional per-bundle cache; DisposeAllAssets unloads a whole group.
//
// Every log line starts with the writing class's full name. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/routine/Routine.h"
#include "framework/bundle/ABDefine.h"
#include "framework/bundle/MultiABMgr.h"
#include "framework/core/MonoSingleton.h"

namespace Gs {
class AssetBundleManifest;
}

namespace VoGameFramework::AssetHelper {

class AssetBundleMgr : public Core::MonoSingleton<AssetBundleMgr> {
 public:
  // Routine (single-handler mode).
  Gs::Routine LoadAssetBundlePack(std::string fileName, std::string abCellName, DelegateLoadComplete loadAllCompleteHandle);
  // Routine (per-bundle mode).
  Gs::Routine LoadAssetBundlePackEx(std::string fileName, std::string abCellName, DelegateLoadComplete loadAllCompleteHandle);

  template <class T>
  std::shared_ptr<T> LoadResource(const std::string& fileName, const std::string& abCellName, const std::string& assetName,
                                  bool isCache) {
    return std::static_pointer_cast<T>(LoadResourceErased(fileName, abCellName, assetName, typeid(T), isCache));
  }
  std::shared_ptr<void> LoadResourceErased(const std::string& fileName, const std::string& abCellName,
                                           const std::string& assetName, std::type_index type, bool isCache);
  // The first group's loader of fileName/abCellName, or none (logged).
  std::shared_ptr<SingleABLoader> GetSingleABLoader(const std::string& fileName, const std::string& abCellName);
  void DisposeAllAssets(const std::string& fileName, bool unloadAllLoadedObjects);

  const std::unordered_map<std::string, std::shared_ptr<MultiABMgr>>& Groups() const { return groups; }

 protected:
  void Init() override;
  void OnDestroy() override;

 private:
  static Gs::Routine PackRoutine(Gs::Ref<AssetBundleMgr> self, std::string fileName, std::string abCellName,
                                 DelegateLoadComplete handle, bool perBundle);

  std::unordered_map<std::string, std::shared_ptr<MultiABMgr>> groups;
  std::shared_ptr<Gs::AssetBundleManifest> _ManifestObj;
};

}  // namespace VoGameFramework::AssetHelper
