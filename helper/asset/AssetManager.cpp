/*
 * Routes asset requests according to CurPlayMode. In UseAssetDatabase mode bundle loading is only
 * acknowledged and disposal does nothing; otherwise bundle work goes to AssetBundleMgr, with loads
 * running as coroutines on this object. The path builders at the end compose source-tree paths
 * under one root folder, and their rules for including the bundle folder differ.
 * LoadSingleABLoader stands apart: it creates its own loader whatever the mode.
 */
#include "helper/asset/AssetManager.h"

#include "engine/bundle/BundleScramble.h"
#include "engine/render/Texture.h"
#include "framework/bundle/ABInfo.h"
#include "framework/bundle/PathTools.h"
#include "helper/csv/CSVDataHelper.h"

namespace VoGameFrameworkHelper {

using VoGameFramework::AssetHelper::ABInfo;
using VoGameFramework::AssetHelper::AssetBundleMgr;
using VoGameFramework::AssetHelper::PathTools;
using VoGameFramework::AssetHelper::SingleABLoader;

// Must run before any enciphered CSV file is read, because it installs the function that deciphers
// them. The ABInfo result is discarded; the call is made for its effect alone.
void AssetManager::Init() {
  ABInfo::Instance();
  // Enciphered CSV files use the bundles' whole-file descrambling.
  CSVDataHelper::SetContentDecryption([](std::span<uint8_t> data) { Gs::BundleScramble::ApplyFull(data); });
}

// Callers give the bundle name without its extension, as ".ab" is appended here.
void AssetManager::LoadAssetBundle(const std::string& fileName, const std::string& bundleName,
                                   DelegateLoadComplete callBackFunc) {
  if (CurPlayMode == PlayMode::UseAssetDatabase) {
    // There is no bundle to load in this mode, so the callback runs at once, before this function
    // returns; "ui" and "main" give it "ui/main.ab". Callers must cope with both this immediate
    // call and one from the coroutine.
    if (callBackFunc) callBackFunc(fileName + "/" + bundleName + ".ab");
    return;
  }
  // The callback is moved into the coroutine call and must not be used here afterwards.
  StartCoroutine(AssetBundleMgr::Instance()->LoadAssetBundlePack(fileName, bundleName + ".ab", std::move(callBackFunc)));
}

// Behaves like LoadAssetBundle, including the immediate callback, but hands the work to the
// manager's LoadAssetBundlePackEx.
void AssetManager::LoadAssetBundleEX(const std::string& fileName, const std::string& bundleName,
                                     DelegateLoadComplete callBackFunc) {
  if (CurPlayMode == PlayMode::UseAssetDatabase) {
    if (callBackFunc) callBackFunc(fileName + "/" + bundleName + ".ab");
    return;
  }
  StartCoroutine(AssetBundleMgr::Instance()->LoadAssetBundlePackEx(fileName, bundleName + ".ab", std::move(callBackFunc)));
}

void AssetManager::DisposeAssetBundle(const std::string& fileName, bool unloadAllLoadedObjects) {
  // Bundle loads are skipped in this mode, so there is nothing to dispose of.
  if (CurPlayMode == PlayMode::UseAssetDatabase) return;
  AssetBundleMgr::Instance()->DisposeAllAssets(fileName, unloadAllLoadedObjects);
}

std::shared_ptr<Gs::Sprite> AssetManager::LoadSpriteFromSpriteAtlas(const std::string& fileName, const std::string& bundleName,
                                                                    const std::string& spriteAtlasName,
                                                                    const std::string& objectName, bool ifCache) {
  if (CurPlayMode == PlayMode::UseAssetDatabase) {
    return LoadSpriteFromSpriteAtlasByAssetDatabase(fileName, bundleName, spriteAtlasName, objectName, ifCache);
  }
  return LoadSpriteFromSpriteAtlasByAssetBundle(fileName, bundleName, spriteAtlasName, objectName, ifCache);
}

// Takes two steps, loading the atlas as an ordinary bundle object and then picking the sprite out
// of it by name. The cache flag therefore concerns the atlas, not the single sprite.
std::shared_ptr<Gs::Sprite> AssetManager::LoadSpriteFromSpriteAtlasByAssetBundle(const std::string& fileName,
                                                                                 const std::string& bundleName,
                                                                                 const std::string& spriteAtlasName,
                                                                                 const std::string& objectName, bool ifCache) {
  std::shared_ptr<Gs::SpriteAtlas> atlas = LoadObjectByAssetBundle<Gs::SpriteAtlas>(fileName, bundleName, spriteAtlasName, ifCache);
  // An atlas that cannot be loaded gives a null sprite, so callers must check the result.
  return atlas ? atlas->GetSprite(objectName) : nullptr;
}

std::shared_ptr<Gs::Sprite> AssetManager::LoadSpriteFromSpriteAtlasByAssetDatabase(const std::string& fileName,
                                                                                   const std::string& /*bundleName*/,
                                                                                   const std::string& spriteAtlasName,
                                                                                   const std::string& /*objectName*/,
                                                                                   bool /*ifCache*/) {
  (void)AssetDatabaseAtlasPath(fileName, spriteAtlasName);
  return nullptr;
}

// Returns the whole atlas and ignores the object name. It reads from the bundle without looking at
// the play mode.
std::shared_ptr<Gs::SpriteAtlas> AssetManager::LoadSpriteFromSpriteAtlasByAssetBundleTest(const std::string& fileName,
                                                                                         const std::string& bundleName,
                                                                                         const std::string& spriteAtlasName,
                                                                                         const std::string& /*objectName*/,
                                                                                         bool ifCache) {
  return LoadObjectByAssetBundle<Gs::SpriteAtlas>(fileName, bundleName, spriteAtlasName, ifCache);
}

// The path is passed on as given, with no ".ab" appended, and AssetBundleMgr is not involved.
std::shared_ptr<SingleABLoader> AssetManager::LoadSingleABLoader(const std::string& abNameFullPath,
                                                                 DelegateLoadComplete loadComplete, bool ifAsync) {
  auto loader = std::make_shared<SingleABLoader>(abNameFullPath, std::move(loadComplete));
  if (ifAsync) {
    // The loader is returned without waiting for this coroutine, so in asynchronous mode the
    // caller should rely on loadComplete rather than on the return to know that loading has ended.
    StartCoroutine(loader->LoadAssetBundleLocalAsync());
  } else {
    loader->LoadAssetBundleLocalSync();
  }
  return loader;
}

// The suffix must bring its own dot. For "ui", "main", "Shop" and ".json" the result is
// root/ui/main/Shop.json, or root/ui/Shop.json when ifUseBundleName is false.
std::string AssetManager::AssetDatabaseObjectPath(const std::string& fileName, const std::string& bundleName,
                                                  const std::string& objectName, std::string_view suffix,
                                                  bool ifUseBundleName) {
  std::string path = std::string(_AssetDatabaseRootPath) + "/" + fileName + "/";
  if (ifUseBundleName) path += bundleName + "/";
  path += objectName;
  path += suffix;
  return path;
}

std::string AssetManager::AssetDatabaseSpritePath(const std::string& fileName, const std::string& bundleName,
                                                  const std::string& subAssetsName) {
  std::string path = std::string(_AssetDatabaseRootPath) + "/" + fileName + "/";
  // The bundle folder is left out when it has the same name as the file folder: "icons", "icons",
  // "star" gives root/icons/star.png, while "ui", "icons", "star" gives root/ui/icons/star.png.
  if (fileName != bundleName) path += bundleName + "/";
  return path + subAssetsName + ".png";
}

// Atlases sit directly in the file's folder, so no bundle name is taken: "ui" and "Main" give
// root/ui/Main.spriteatlas.
std::string AssetManager::AssetDatabaseAtlasPath(const std::string& fileName, const std::string& spriteAtlasName) {
  return std::string(_AssetDatabaseRootPath) + "/" + fileName + "/" + spriteAtlasName + ".spriteatlas";
}

}  // namespace VoGameFrameworkHelper
