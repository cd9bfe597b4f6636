/*
 * Loads the bundles of one group, each after its dependencies. LoadRoutine and LoadReference call
 * each other to walk the dependency graph, with the relations table marking names already visited.
 * Finished loaders report to OnBundleLoaded, which picks the handler by the group's mode. The
 * registry in ABInfo is shared by all groups and keeps a bundle from getting a second loader.
 */
#include "framework/bundle/MultiABMgr.h"

#include "engine/log/Log.h"
#include "framework/bundle/ABInfo.h"
#include "framework/bundle/ABManifestLoader.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::AssetHelper {

MultiABMgr::MultiABMgr(std::string file, std::string name, DelegateLoadComplete handle)
    : fileName(std::move(file)), abName(std::move(name)), loadAllCompleteHandle(std::move(handle)), singleHandlerMode(true) {}

MultiABMgr::MultiABMgr(std::string file, std::string name)
    : fileName(std::move(file)), abName(std::move(name)), singleHandlerMode(false) {}

Gs::Routine MultiABMgr::LoadAssetBundle(const std::string& name) { return LoadRoutine(shared_from_this(), name); }

Gs::Routine MultiABMgr::LoadAssetBundle(const std::string& name, DelegateLoadComplete handle) {
  // The first handler given for a name stays; later ones for the same name are ignored.
  if (!completeHandles.contains(name)) completeHandles.emplace(name, std::move(handle));
  return LoadRoutine(shared_from_this(), name);
}

Gs::Routine MultiABMgr::LoadRoutine(std::shared_ptr<MultiABMgr> self, std::string name) {
  // Entered before the dependencies are walked, which ends cycles: if A needs B and B needs A,
  // LoadReference finds A already listed and returns instead of loading it again.
  if (!self->relations.contains(name)) self->relations.emplace(name, ABRelation(name));
  // Without a manifest answer the bundle is loaded as if it had no dependencies.
  std::vector<std::string> dependencies =
      ABManifestLoader::GetInstance()->RetrivalDependce(name).value_or(std::vector<std::string>{});
  for (const std::string& d : dependencies) {
    self->relations.at(name).AddDependence(d);
    co_yield LoadReference(self, d, name);
  }
  if (auto it = self->loaders.find(name); it != self->loaders.end()) {
    // This copy keeps the loader alive across the yield even if the table changes.
    std::shared_ptr<SingleABLoader> loader = it->second;
    co_yield loader->LoadAssetBundleLocalAsync();
    co_return;
  }
  auto& registry = ABInfo::Instance()->AllLoadBundle;
  if (registry.contains(name)) {
    co_yield nullptr;  // another group has it
    co_return;
  }
  // The group owns the loader and the loader owns this callback, so a shared pointer here would
  // form a cycle that never frees either.
  std::weak_ptr<MultiABMgr> weak = self;
  auto loader = std::make_shared<SingleABLoader>(name, [weak](const std::string& loaded) {
    if (auto group = weak.lock()) group->OnBundleLoaded(loaded);
  });
  self->currentLoader = loader;
  self->loaders.emplace(name, loader);
  // Both tables are filled before the yield, so a request arriving during the load finds this
  // loader and does not create another.
  registry.emplace(name, loader);
  co_yield loader->LoadAssetBundleLocalAsync();
}

Gs::Routine MultiABMgr::LoadReference(std::shared_ptr<MultiABMgr> self, std::string dependency, std::string referrer) {
  if (auto it = self->relations.find(dependency); it != self->relations.end()) {
    it->second.AddReference(referrer);  // loaded, or being loaded, by this group
    co_return;
  }
  ABRelation relation(dependency);
  // The referrer is recorded before loading starts, so the dependency's entry already names the
  // bundle that needs it.
  relation.AddReference(referrer);
  self->relations.emplace(dependency, std::move(relation));
  co_yield LoadRoutine(self, dependency);
}

void MultiABMgr::OnBundleLoaded(const std::string& name) {
  // In this mode the one handler hears of every bundle this group loads, dependencies included, so
  // it must check the name to recognise the one it wants.
  if (singleHandlerMode) {
    if (loadAllCompleteHandle) loadAllCompleteHandle(name);
    return;
  }
  auto it = completeHandles.find(name);
  if (it != completeHandles.end() && it->second) {
    DelegateLoadComplete handle = it->second;  // the handler may touch the table
    handle(name);
  }
}

std::shared_ptr<void> MultiABMgr::LoadResourceErased(const std::string& name, const std::string& assetName,
                                                     std::type_index type, bool isCache) {
  auto it = loaders.find(name);
  if (it == loaders.end()) {
    Gs::Debug::LogError(Core::FullTypeName<MultiABMgr>() + "/LoadAsset()/找不到AsetBunder包，无法加载资源，请检查！ abName=" +
                        name + " assetName=" + assetName);
    return nullptr;
  }
  return it->second->LoadResourceErased(assetName, type, isCache);
}

void MultiABMgr::DisposeAllAsset(bool unloadAllLoadedObjects) {
  // Goes through every loader the group created, including those for dependencies that belong by
  // name to other groups.
  for (auto& [name, loader] : loaders) {
    if (unloadAllLoadedObjects) {
      loader->DisposeALL();
    } else {
      loader->Dispose();
    }
  }
}

// A miss is returned without a log line, since AssetBundleMgr probes group after group and reports
// only when none has the bundle.
std::shared_ptr<SingleABLoader> MultiABMgr::GetSingleABLoaderFromMultiABMgr(const std::string& name) const {
  auto it = loaders.find(name);
  return it == loaders.end() ? nullptr : it->second;
}

}  // namespace VoGameFramework::AssetHelper
