// SingleABLoader: one bundle of a group, from its file to its AssetLoader.
//
// The asynchronous load reads the file, descrambles its head and opens the
// archive on a pool thread (Loom::RunAsync), so a large bundle never stalls
// a frame; the routine checks once per frame whether the work is done and
// finishes on the main thread. A loader asked to load again while loaded
// reports again without reading; while its read is under way, it waits for
// that read. Disposing a loader takes it out of the global registry, and a
// read still under way is then dropped when it ends.
// Main thread only (apart from the pool work, which touches only its own state).
#pragma once
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "framework/bundle/ABDefine.h"
#include "framework/bundle/AssetLoader.h"

namespace VoGameFramework::AssetHelper {

class SingleABLoader : public std::enable_shared_from_this<SingleABLoader> {
 public:
  SingleABLoader(std::string abName, DelegateLoadComplete loadComplete);

  // Routine: loads the bundle without stalling frames, then reports.
  Gs::Routine LoadAssetBundleLocalAsync();
  // Loads the bundle at once on this thread, then reports.
  void LoadAssetBundleLocalSync();

  template <class T>
  std::shared_ptr<T> LoadResource(const std::string& assetName, bool isCache) {
    return std::static_pointer_cast<T>(LoadResourceErased(assetName, typeid(T), isCache));
  }
  template <class T>
  std::shared_ptr<T> LoadResourceFromAssetBundleSubAsset(const std::string& assetName, const std::string& objectName,
                                                         bool isCache) {
    return std::static_pointer_cast<T>(LoadSubAssetErased(assetName, objectName, typeid(T), isCache));
  }

  void Dispose();
  void DisposeALL();

  const std::string& AbName() const { return abName; }
  const std::string& BundleUrl() const { return bundleUrl; }
  bool IsLoaded() const { return _AssetLoader != nullptr; }
  const std::shared_ptr<AssetLoader>& Loader() const { return _AssetLoader; }

  std::shared_ptr<void> LoadResourceErased(const std::string& assetName, std::type_index type, bool isCache);
  std::shared_ptr<void> LoadSubAssetErased(const std::string& assetName, const std::string& objectName,
                                           std::type_index type, bool isCache);

  struct PendingRead;

 private:
  static Gs::Routine LoadAsyncRoutine(std::shared_ptr<SingleABLoader> self);
  void Finish(PendingRead& read);
  void DisposeWith(bool all, const char* what);

  std::shared_ptr<AssetLoader> _AssetLoader;
  DelegateLoadComplete loadComplete;
  std::string abName;
  std::string bundleUrl;
  std::shared_ptr<PendingRead> pending;  // the read under way, if any
};

}  // namespace VoGameFramework::AssetHelper
