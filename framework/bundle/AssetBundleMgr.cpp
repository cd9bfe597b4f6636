/*
 * Routes bundle and asset requests to groups held by name. Both pack loads run through
 * PackRoutine, which waits for the manifest, finds or creates the group and then yields the
 * group's own load routine. Asset requests go to the named group first, and to a search over all
 * groups when that group does not exist. Disposing a group takes it out of the table, so a later
 * pack load under that name builds a new one.
 */
#include "framework/bundle/AssetBundleMgr.h"

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/log/Log.h"
#include "framework/bundle/ABManifestLoader.h"
#include "framework/bundle/FrameworkAssetTypes.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::AssetHelper {

namespace {
std::string Prefix() { return Core::FullTypeName<AssetBundleMgr>(); }
}  // namespace

// The decoders are registered before the first load starts, so CSV assets can be decoded from the
// first bundle on.
void AssetBundleMgr::Init() {
  RegisterFrameworkAssetTypes();
  StartCoroutine(ABManifestLoader::GetInstance()->LoadMainifestFileLocal());
}

void AssetBundleMgr::OnDestroy() {
  // The manifest belongs to this manager's run; a new manager (a new engine) loads it again.
  if (HasInstance() && Instance() == this) ABManifestLoader::DestroyInstance();
  MonoSingleton<AssetBundleMgr>::OnDestroy();
}

Gs::Routine AssetBundleMgr::LoadAssetBundlePack(std::string fileName, std::string abCellName, DelegateLoadComplete handle) {
  return PackRoutine(this, std::move(fileName), std::move(abCellName), std::move(handle), false);
}

Gs::Routine AssetBundleMgr::LoadAssetBundlePackEx(std::string fileName, std::string abCellName, DelegateLoadComplete handle) {
  return PackRoutine(this, std::move(fileName), std::move(abCellName), std::move(handle), true);
}

// Strings and handler are taken by value because the coroutine uses them after its caller's
// arguments may be gone. The perBundle flag decides how a new group is built and where the handler
// goes.
Gs::Routine AssetBundleMgr::PackRoutine(Gs::Ref<AssetBundleMgr> self, std::string fileName, std::string abCellName,
                                        DelegateLoadComplete handle, bool perBundle) {
  const std::string abName = fileName + "/" + abCellName;
  if (fileName.empty()) {
    Gs::Debug::LogError(Prefix() + "/LoadAssetBundlePack()/fileName Or abName is null ,请检查！");
    co_yield nullptr;
  }
  while (!ABManifestLoader::GetInstance()->IsLoadFinish()) co_yield nullptr;
  // The wait can last many frames, and the manager may have been destroyed meanwhile; self is
  // tested before its fields are touched.
  if (!self) co_return;
  self->_ManifestObj = ABManifestLoader::GetInstance()->GetABManifest();
  if (!self->_ManifestObj) {
    Gs::Debug::LogError(Prefix() + "/LoadAssetBundlePack()/_ManifestObj is null ,请先确保加载Manifest清单文件！");
    co_return;
  }
  std::shared_ptr<MultiABMgr> group;
  // An existing group keeps the mode and handler it was built with. A second LoadAssetBundlePack
  // on group "ui" therefore reports to the first call's handler, and its own is not used.
  if (auto it = self->groups.find(fileName); it != self->groups.end()) {
    group = it->second;
  } else {
    group = perBundle ? std::make_shared<MultiABMgr>(fileName, abName)
                      : std::make_shared<MultiABMgr>(fileName, abName, handle);
    self->groups.emplace(fileName, group);
  }
  if (perBundle) {
    co_yield group->LoadAssetBundle(abName, std::move(handle));
  } else {
    co_yield group->LoadAssetBundle(abName);
  }
}

// When the group exists its answer is final, even if null; the search over other groups runs only
// when no group has the name fileName.
std::shared_ptr<void> AssetBundleMgr::LoadResourceErased(const std::string& fileName, const std::string& abCellName,
                                                         const std::string& assetName, std::type_index type, bool isCache) {
  const std::string abName = fileName + "/" + abCellName;
  if (auto it = groups.find(fileName); it != groups.end()) {
    return it->second->LoadResourceErased(abName, assetName, type, isCache);
  }
  if (std::shared_ptr<SingleABLoader> loader = GetSingleABLoader(fileName, abCellName)) {
    return loader->LoadResourceErased(assetName, type, isCache);
  }
  Gs::Debug::LogError(Prefix() + "/LoadResource，无法加载（AB包中）资源,请检查！fileName=" + fileName);
  return nullptr;
}

std::shared_ptr<SingleABLoader> AssetBundleMgr::GetSingleABLoader(const std::string& fileName, const std::string& abCellName) {
  const std::string abName = fileName + "/" + abCellName;
  // Every group is asked, because a dependency is kept by the group that pulled it in: if loading
  // "ui" brought in "csv/csv.ab", its loader is in group "ui" and not in one called "csv".
  for (const auto& [name, group] : groups) {
    if (std::shared_ptr<SingleABLoader> loader = group->GetSingleABLoaderFromMultiABMgr(abName)) return loader;
  }
  Gs::Debug::LogError(Prefix() + "GetSingleABLoader == null, 请检查！" + abName);
  return nullptr;
}

void AssetBundleMgr::DisposeAllAssets(const std::string& fileName, bool unloadAllLoadedObjects) {
  auto it = groups.find(fileName);
  if (it == groups.end()) {
    Gs::Debug::LogError(Prefix() + "/DisposeAllAssets()/找不到场景名称，无法释放资源，请检查！fileName=" + fileName);
    return;
  }
  // This copy keeps the group alive after the erase, and erasing first means lookups no longer
  // find it while its bundles unload.
  std::shared_ptr<MultiABMgr> group = it->second;
  groups.erase(it);
  group->DisposeAllAsset(unloadAllLoadedObjects);
}

}  // namespace VoGameFramework::AssetHelper
