// Addressables: our addressable asset system. Assets are found by address
// (or by a label) through the catalog beside the bundles; their bundles load
// on worker threads with their dependencies, reference-counted per bundle.
// Remote bundles (the content server's) are downloaded into the download
// cache before use: GetDownloadSizeAsync tells how many bytes a key still
// needs, DownloadDependenciesAsync fetches them. A downloaded bundle is kept
// under its content hash and checked against the catalog's size and hash.
//
// Every operation runs over frames (see AsyncOperation.h); releasing its
// handle gives back its bundles, unloading a bundle with its objects when no
// handle needs it any more. InstantiateAsync builds a UI template's tree and
// ReleaseInstance destroys it again.
//
// Settings (any thread): the catalog (default "catalog.json" in the bundle
// folder), the remote folder (default "ab_remote" beside the bundle folder;
// this build reads the content server from a folder), the download cache
// (default $XDG_CACHE_HOME/gapstride/addressables). The runtime lives in the
// current engine's surviving scene, one per engine. Main thread only otherwise.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "addressables/AsyncOperation.h"
#include "addressables/ResourceLocation.h"
#include "engine/core/Object.h"

namespace Gs {
class GameObject;
class Transform;
}  // namespace Gs

namespace Gs::AddressableAssets {

// Loads one asset of a type (erased), holding its bundles until released.
class AssetLoadCore {
 public:
  AssetLoadCore(std::string key, std::type_index type);
  AssetLoadCore(ResourceLocation location, std::type_index type);
  // Advances; true once finished (check `failed`).
  bool Step(bool blocking);
  void ReleaseBundles();
  float Progress() const;

  std::shared_ptr<void> result;
  bool failed = false;
  std::string error;

 private:
  std::string key;
  std::optional<ResourceLocation> location;
  std::type_index type;
  bool started = false;
  std::vector<std::string> held;
  struct Slots;
  std::shared_ptr<Slots> slots;
};

class Addressables {
 public:
  Addressables() = delete;

  static void SetCatalogPath(const std::filesystem::path& path);
  static std::filesystem::path CatalogPath();
  static void SetRemoteLoadPath(const std::filesystem::path& path);
  static std::filesystem::path RemoteLoadPath();
  static void SetCachePath(const std::filesystem::path& path);
  static std::filesystem::path CachePath();

  template <class T>
  static AsyncOperationHandle<std::shared_ptr<T>> LoadAssetAsync(const std::string& key);
  template <class T>
  static AsyncOperationHandle<std::shared_ptr<T>> LoadAssetAsync(const ResourceLocation& location);
  // Every asset at `locations`; `callback` gets each one as it loads. Fails
  // as a whole when one of them fails.
  template <class T>
  static AsyncOperationHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(
      const std::vector<ResourceLocation>& locations, std::function<void(const std::shared_ptr<T>&)> callback = {});

  // Bytes still to download for the key(s): remote bundles not in the cache.
  static AsyncOperationHandle<int64_t> GetDownloadSizeAsync(const std::string& key);
  static AsyncOperationHandle<int64_t> GetDownloadSizeAsync(const std::vector<std::string>& keys);
  static AsyncOperationHandle<bool> DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle = false);
  static AsyncOperationHandle<bool> DownloadDependenciesAsync(const std::vector<std::string>& keys, MergeMode mode,
                                                              bool autoReleaseHandle = false);

  // The locations of the keys, combined by `mode`; with `type`, only those
  // whose asset decodes to that type.
  static AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
      const std::vector<std::string>& keys, MergeMode mode, std::optional<std::type_index> type = std::nullopt);
  template <class T>
  static AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(const std::vector<std::string>& keys,
                                                                                        MergeMode mode) {
    return LoadResourceLocationsAsync(keys, mode, std::type_index(typeid(T)));
  }

  // Builds the UI template at `key` under `parent` (in its local space).
  static AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(const std::string& key, Transform* parent = nullptr,
                                                                bool instantiateInWorldSpace = false, bool trackHandle = true);
  // Destroys an instance made by InstantiateAsync and releases its operation;
  // false for any other object.
  static bool ReleaseInstance(GameObject* instance);
  // Releases the operation behind an instance without destroying it (for an
  // instance that is being destroyed anyway).
  static void Release(GameObject* instance);

  template <class T>
  static void Release(const AsyncOperationHandle<T>& handle) {
    ReleaseErased(handle.IsValid() ? handle.GetOperation() : nullptr);
  }

  // Runs an operation of the caller's own kind in the runtime.
  static void StartOperation(std::shared_ptr<Operation> op);

 private:
  static void ReleaseErased(const std::shared_ptr<Operation>& op);
};

// ---- template definitions ----

namespace Detail {
template <class T>
class LoadAssetOp final : public TypedOperation<std::shared_ptr<T>> {
 public:
  explicit LoadAssetOp(AssetLoadCore c) : core(std::move(c)) {}
  void Step(bool blocking) override {
    if (!core.Step(blocking)) return;
    if (core.failed) {
      this->Fail(core.error);
    } else {
      this->result = std::static_pointer_cast<T>(core.result);
      this->Succeed();
    }
  }
  void OnRelease() override { core.ReleaseBundles(); }
  float Progress() const override { return this->done ? 1.0f : core.Progress(); }

 private:
  AssetLoadCore core;
};

template <class T>
class LoadAssetsOp final : public TypedOperation<std::vector<std::shared_ptr<T>>> {
 public:
  LoadAssetsOp(const std::vector<ResourceLocation>& locations, std::function<void(const std::shared_ptr<T>&)> cb)
      : callback(std::move(cb)) {
    for (const ResourceLocation& l : locations) cores.emplace_back(l, typeid(T));
    reported.assign(cores.size(), false);
  }
  void Step(bool blocking) override {
    bool all = true;
    for (size_t i = 0; i < cores.size(); ++i) {
      if (!cores[i].Step(blocking)) {
        all = false;
        continue;
      }
      if (cores[i].failed) {
        for (AssetLoadCore& c : cores) c.ReleaseBundles();
        this->Fail(cores[i].error);
        return;
      }
      if (!reported[i]) {
        reported[i] = true;
        if (callback) callback(std::static_pointer_cast<T>(cores[i].result));
      }
    }
    if (!all) return;
    for (AssetLoadCore& c : cores) this->result.push_back(std::static_pointer_cast<T>(c.result));
    this->Succeed();
  }
  void OnRelease() override {
    for (AssetLoadCore& c : cores) c.ReleaseBundles();
  }

 private:
  std::vector<AssetLoadCore> cores;
  std::vector<bool> reported;
  std::function<void(const std::shared_ptr<T>&)> callback;
};
}  // namespace Detail

template <class T>
AsyncOperationHandle<std::shared_ptr<T>> Addressables::LoadAssetAsync(const std::string& key) {
  auto op = std::make_shared<Detail::LoadAssetOp<T>>(AssetLoadCore(key, typeid(T)));
  StartOperation(op);
  return AsyncOperationHandle<std::shared_ptr<T>>(op);
}

template <class T>
AsyncOperationHandle<std::shared_ptr<T>> Addressables::LoadAssetAsync(const ResourceLocation& location) {
  auto op = std::make_shared<Detail::LoadAssetOp<T>>(AssetLoadCore(location, typeid(T)));
  StartOperation(op);
  return AsyncOperationHandle<std::shared_ptr<T>>(op);
}

template <class T>
AsyncOperationHandle<std::vector<std::shared_ptr<T>>> Addressables::LoadAssetsAsync(
    const std::vector<ResourceLocation>& locations, std::function<void(const std::shared_ptr<T>&)> callback) {
  auto op = std::make_shared<Detail::LoadAssetsOp<T>>(locations, std::move(callback));
  StartOperation(op);
  return AsyncOperationHandle<std::vector<std::shared_ptr<T>>>(op);
}

}  // namespace Gs::AddressableAssets
