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
#include <atomic>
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
  // With this on, an asynchronous load still reads on a pool thread, but
  // the frame that waits for it blocks until the read is done. Frame counts
  // then no longer depend on the disk: what a headless run, whose frames
  // step a fixed game time as fast as they can, needs to be repeatable
  // frame for frame (and to keep it from spinning while it waits).
  static void SetReadsFinishWithinFrame(bool on) { readsFinishWithinFrame.store(on, std::memory_order_relaxed); }
  static bool ReadsFinishWithinFrame() { return readsFinishWithinFrame.load(std::memory_order_relaxed); }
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
  static inline std::atomic<bool> readsFinishWithinFrame{false};
};

}  // namespace VoGameFramework::AssetHelper
