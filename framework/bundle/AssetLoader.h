// AssetLoader: one loaded bundle's assets, with a per-bundle cache by asset
// name. A cached object is handed out only as the type it was cached as; a
// request for another type under that name finds nothing. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/bundle/AssetBundle.h"

namespace VoGameFramework::AssetHelper {

class AssetLoader {
 public:
  explicit AssetLoader(std::shared_ptr<Gs::AssetBundle> abObj);

  // The asset `assetName` as a T (from the cache when it holds the name),
  // stored in the cache when `isCache`; none, with an error line, when the
  // bundle has no such T.
  template <class T>
  std::shared_ptr<T> LoadResource(const std::string& assetName, bool isCache) {
    return std::static_pointer_cast<T>(LoadResourceErased(assetName, typeid(T), isCache));
  }
  // The sub-asset `objectName` of exact type T of the asset `assetName`.
  template <class T>
  std::shared_ptr<T> LoadResourceFromSubAsset(const std::string& assetName, const std::string& objectName, bool isCache) {
    return std::static_pointer_cast<T>(LoadSubAssetErased(assetName, objectName, typeid(T), isCache));
  }
  // Clears the cache and unloads the bundle; objects already loaded stay.
  void Dispose();
  // Clears the cache and unloads the bundle with every object loaded from it.
  void DisposeALL();

  const std::shared_ptr<Gs::AssetBundle>& CurrentAssetBundle() const { return _CurrentAssetBundle; }
  size_t CacheCount() const { return cache.size(); }

  std::shared_ptr<void> LoadResourceErased(const std::string& assetName, std::type_index type, bool isCache);
  std::shared_ptr<void> LoadSubAssetErased(const std::string& assetName, const std::string& objectName,
                                           std::type_index type, bool isCache);

 private:
  struct Cached {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  std::shared_ptr<Gs::AssetBundle> _CurrentAssetBundle;
  std::unordered_map<std::string, Cached> cache;
};

}  // namespace VoGameFramework::AssetHelper
