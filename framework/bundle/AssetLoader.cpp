/*
 * Hands out assets of one bundle as untyped pointers tagged with their exact type, which the
 * header's templates cast back. Whole assets and sub-assets share one cache, keyed by the name of
 * the object returned. A request looks there first and reaches the bundle only on a miss.
 */
#include "framework/bundle/AssetLoader.h"

#include "engine/log/Log.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::AssetHelper {

namespace {
std::string Prefix() { return Core::FullTypeName<AssetLoader>(); }
}  // namespace

AssetLoader::AssetLoader(std::shared_ptr<Gs::AssetBundle> abObj) : _CurrentAssetBundle(std::move(abObj)) {}

std::shared_ptr<void> AssetLoader::LoadResourceErased(const std::string& assetName, std::type_index type, bool isCache) {
  if (auto it = cache.find(assetName); it != cache.end()) {
    // The type test protects the static cast in LoadResource. A mismatch returns null without
    // asking the bundle.
    return it->second.type == type ? it->second.object : nullptr;
  }
  std::shared_ptr<void> tmpTResources = _CurrentAssetBundle ? _CurrentAssetBundle->LoadAssetErased(assetName, type) : nullptr;
  if (tmpTResources) {
    // Failures are not stored, so a later request asks the bundle again.
    if (isCache) cache.insert_or_assign(assetName, Cached{type, tmpTResources});
  } else {
    Gs::Debug::LogError(Prefix() + "/LoadResource<T>()/参数 tmpTResources==null, 请检查！" + assetName);
  }
  return tmpTResources;
}

std::shared_ptr<void> AssetLoader::LoadSubAssetErased(const std::string& assetName, const std::string& objectName,
                                                      std::type_index type, bool isCache) {
  // The key is objectName, not assetName, so two sub-assets of one asset get separate entries.
  if (auto it = cache.find(objectName); it != cache.end()) {
    return it->second.type == type ? it->second.object : nullptr;
  }
  std::vector<Gs::LoadedAsset> all;
  if (_CurrentAssetBundle) all = _CurrentAssetBundle->LoadAssetWithSubAssets(assetName);
  if (all.empty()) {
    Gs::Debug::Log(Prefix() + "/LoadResourceFromSubAsset null 1, 请检查: " + assetName);
    Gs::Debug::Log(Prefix() + "/LoadResourceFromSubAsset null 2, 请检查: " + objectName);
    return nullptr;
  }
  for (const Gs::LoadedAsset& sub : all) {
    // Both must match, which tells apart sub-assets that share a name but differ in type.
    if (sub.name == objectName && sub.type == type) {
      if (isCache) cache.insert_or_assign(objectName, Cached{type, sub.object});
      return sub.object;
    }
  }
  Gs::Debug::Log(Prefix() + "/LoadResourceFromSubAsset null 2, 请检查: " + objectName);
  return nullptr;
}

void AssetLoader::Dispose() {
  // Drops this loader's references first; with Unload(false), objects held elsewhere stay usable.
  cache.clear();
  if (_CurrentAssetBundle) _CurrentAssetBundle->Unload(false);
}

void AssetLoader::DisposeALL() {
  cache.clear();
  if (_CurrentAssetBundle) _CurrentAssetBundle->Unload(true);
}

}  // namespace VoGameFramework::AssetHelper
