// AssetManager: the game's one door to its content. It loads bundles (with
// their dependencies) and reports each by its relative name, hands out named
// objects and atlas sprites from loaded bundles, and releases bundles.
//
// A bundle is named by a folder part `fileName` and a bundle part
// `bundleName`: its relative name, reported on completion and used as its
// key, is fileName + "/" + bundleName + ".ab" ("music" + "clip" gives
// "music/clip.ab").
//
// CurPlayMode picks where content comes from: UseExistingBuild (the shipped
// game) loads everything from the bundles; UseAssetDatabase addresses the
// source tree of a development build, which this program does not carry:
// there, bundle loads report at once and every object load gives none.
//
// Objects come back as std::shared_ptr<T>; none is nullptr. A scene-persistent
// singleton; its routines run on its own object. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/bundle/ABDefine.h"
#include "framework/bundle/AssetBundleMgr.h"
#include "framework/bundle/SingleABLoader.h"
#include "framework/core/MonoSingleton.h"

namespace Gs {
class Sprite;
class SpriteAtlas;
}  // namespace Gs

namespace VoGameFrameworkHelper {

using VoGameFramework::AssetHelper::DelegateLoadComplete;

enum class PlayMode : uint8_t {
  UseAssetDatabase = 1,  // development: the source asset tree under "Assets/GameRes"
  UseExistingBuild = 2,  // built bundles
};

class AssetManager : public VoGameFramework::Core::MonoSingleton<AssetManager> {
 public:
  static inline PlayMode CurPlayMode = PlayMode::UseExistingBuild;
  static constexpr std::string_view _AssetDatabaseRootPath = "Assets/GameRes";

  // Starts loading fileName/bundleName.ab; the callback gets the relative
  // name of every bundle the request loads, its dependencies first.
  void LoadAssetBundle(const std::string& fileName, const std::string& bundleName, DelegateLoadComplete callBackFunc);
  // As LoadAssetBundle, reporting only the requested bundle.
  void LoadAssetBundleEX(const std::string& fileName, const std::string& bundleName, DelegateLoadComplete callBackFunc);
  void DisposeAssetBundle(const std::string& fileName, bool unloadAllLoadedObjects);

  template <class T>
  std::shared_ptr<T> LoadObject(const std::string& fileName, const std::string& bundleName, const std::string& objectName,
                                bool ifCache = false, std::string_view suffix = "", bool ifUseBundleName = false) {
    if (CurPlayMode == PlayMode::UseAssetDatabase) {
      return LoadObjectByAssetDatabase<T>(fileName, bundleName, objectName, false, suffix, ifUseBundleName);
    }
    return LoadObjectByAssetBundle<T>(fileName, bundleName, objectName, ifCache);
  }
  template <class T>
  std::shared_ptr<T> LoadObjectByAssetBundle(const std::string& fileName, const std::string& bundleName,
                                             const std::string& objectName, bool ifCache) {
    return VoGameFramework::AssetHelper::AssetBundleMgr::Instance()->LoadResource<T>(fileName, bundleName + ".ab", objectName,
                                                                                     ifCache);
  }
  // Development mode: this program has no source asset tree, so none.
  template <class T>
  std::shared_ptr<T> LoadObjectByAssetDatabase(const std::string& fileName, const std::string& bundleName,
                                               const std::string& objectName, bool /*ifCache*/, std::string_view suffix,
                                               bool ifUseBundleName) {
    (void)AssetDatabaseObjectPath(fileName, bundleName, objectName, suffix, ifUseBundleName);
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> LoadObjectFromAssetBundleSubAssets(const std::string& fileName, const std::string& bundleName,
                                                        const std::string& subAssetsName, const std::string& objectName,
                                                        bool isCache, std::string_view suffix = "") {
    if (CurPlayMode == PlayMode::UseAssetDatabase) {
      if constexpr (std::is_same_v<T, Gs::Sprite>) {
        return LoadTPSpriteByAssetDatabase<T>(fileName, bundleName, subAssetsName, objectName);
      } else {
        return LoadObjectByAssetDatabase<T>(fileName, bundleName, objectName, false, suffix, true);
      }
    }
    auto loader = VoGameFramework::AssetHelper::AssetBundleMgr::Instance()->GetSingleABLoader(fileName, bundleName + ".ab");
    return loader ? loader->LoadResourceFromAssetBundleSubAsset<T>(subAssetsName, objectName, isCache) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> LoadTPSpriteByAssetDatabase(const std::string& fileName, const std::string& bundleName,
                                                 const std::string& subAssetsName, const std::string& /*objectName*/) {
    (void)AssetDatabaseSpritePath(fileName, bundleName, subAssetsName);
    return nullptr;
  }

  // The sprite objectName of the atlas spriteAtlasName; none when either is missing.
  std::shared_ptr<Gs::Sprite> LoadSpriteFromSpriteAtlas(const std::string& fileName, const std::string& bundleName,
                                                        const std::string& spriteAtlasName, const std::string& objectName,
                                                        bool ifCache);
  std::shared_ptr<Gs::Sprite> LoadSpriteFromSpriteAtlasByAssetBundle(const std::string& fileName, const std::string& bundleName,
                                                                     const std::string& spriteAtlasName,
                                                                     const std::string& objectName, bool ifCache);
  std::shared_ptr<Gs::Sprite> LoadSpriteFromSpriteAtlasByAssetDatabase(const std::string& fileName,
                                                                       const std::string& bundleName,
                                                                       const std::string& spriteAtlasName,
                                                                       const std::string& objectName, bool ifCache);
  // The atlas itself.
  std::shared_ptr<Gs::SpriteAtlas> LoadSpriteFromSpriteAtlasByAssetBundleTest(const std::string& fileName,
                                                                              const std::string& bundleName,
                                                                              const std::string& spriteAtlasName,
                                                                              const std::string& objectName, bool ifCache);

  // A loader for the bundle abNameFullPath ("csv/csv.ab"), loading at once or
  // as a routine on this object.
  std::shared_ptr<VoGameFramework::AssetHelper::SingleABLoader> LoadSingleABLoader(const std::string& abNameFullPath,
                                                                                   DelegateLoadComplete loadComplete,
                                                                                   bool ifAsync);

  // Source-tree paths of development mode.
  static std::string AssetDatabaseObjectPath(const std::string& fileName, const std::string& bundleName,
                                             const std::string& objectName, std::string_view suffix, bool ifUseBundleName);
  static std::string AssetDatabaseSpritePath(const std::string& fileName, const std::string& bundleName,
                                             const std::string& subAssetsName);
  static std::string AssetDatabaseAtlasPath(const std::string& fileName, const std::string& spriteAtlasName);

 protected:
  void Init() override;
};

}  // namespace VoGameFrameworkHelper
