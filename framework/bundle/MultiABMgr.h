// MultiABMgr: one group of bundles (the bundles of one first-level folder,
// plus the dependencies it loaded), in one of two reporting modes:
//   single-handler: one handler for the group, called for every bundle the
//     group loads, dependencies included, each with its own name;
//   per-bundle: a handler per requested bundle, the first registration for a
//     name winning; dependencies not requested themselves report nothing.
// Dependencies load depth first, each before the bundles that need it, and
// at most once per group. A bundle that another group registered is not
// loaded again, and this group reports nothing for it.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/routine/Routine.h"
#include "framework/bundle/ABDefine.h"
#include "framework/bundle/ABRelation.h"
#include "framework/bundle/SingleABLoader.h"

namespace VoGameFramework::AssetHelper {

class MultiABMgr : public std::enable_shared_from_this<MultiABMgr> {
 public:
  // Single-handler mode.
  MultiABMgr(std::string fileName, std::string abName, DelegateLoadComplete loadAllABPackCompleteHandle);
  // Per-bundle mode.
  MultiABMgr(std::string fileName, std::string abName);

  // Routine: the bundle after its dependencies.
  Gs::Routine LoadAssetBundle(const std::string& bundleName);
  // Routine (per-bundle mode): registers the handler for abName, then loads it.
  Gs::Routine LoadAssetBundle(const std::string& bundleName, DelegateLoadComplete loadAllABPackCompleteHandle);

  template <class T>
  std::shared_ptr<T> LoadResource(const std::string& bundleName, const std::string& assetName, bool isCache) {
    return std::static_pointer_cast<T>(LoadResourceErased(bundleName, assetName, typeid(T), isCache));
  }
  std::shared_ptr<void> LoadResourceErased(const std::string& bundleName, const std::string& assetName, std::type_index type,
                                           bool isCache);
  void DisposeAllAsset(bool unloadAllLoadedObjects);
  std::shared_ptr<SingleABLoader> GetSingleABLoaderFromMultiABMgr(const std::string& bundleName) const;

  const std::string& FileName() const { return fileName; }
  bool SingleHandlerMode() const { return singleHandlerMode; }
  const std::unordered_map<std::string, ABRelation>& Relations() const { return relations; }
  const std::unordered_map<std::string, std::shared_ptr<SingleABLoader>>& Loaders() const { return loaders; }
  const std::shared_ptr<SingleABLoader>& CurrentLoader() const { return currentLoader; }

 private:
  static Gs::Routine LoadRoutine(std::shared_ptr<MultiABMgr> self, std::string bundleName);
  static Gs::Routine LoadReference(std::shared_ptr<MultiABMgr> self, std::string dependency, std::string referrer);
  void OnBundleLoaded(const std::string& bundleName);

  std::shared_ptr<SingleABLoader> currentLoader;
  std::unordered_map<std::string, std::shared_ptr<SingleABLoader>> loaders;
  std::string fileName;
  std::string abName;
  std::unordered_map<std::string, ABRelation> relations;
  DelegateLoadComplete loadAllCompleteHandle;
  bool singleHandlerMode;
  std::unordered_map<std::string, DelegateLoadComplete> completeHandles;
};

}  // namespace VoGameFramework::AssetHelper
