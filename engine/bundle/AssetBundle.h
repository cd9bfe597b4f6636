// AssetBundle: a loaded content bundle, a zip archive of named, typed assets.
//
// Archive layout: the entry "bundle.json" indexes the assets,
//   {"format": 1, "name": "csv/csv.ab",
//    "assets": [{"name": "English", "type": "text", "file": "English.csv",
//                "files": ["companion.png", ...]}]}
// and every file it names is an entry of the archive. Loading reads and
// checks the whole archive at once and keeps the files' bytes (but those a
// preparer has replaced, see Prepare); assets are decoded on demand through
// AssetDecoders, a new object per load (callers that want one object per
// asset cache it). A bundle refuses archives over
// kMaxBundleBytes of content.
//
// Unload(false) drops the bundle's bytes and keeps what was loaded from it;
// Unload(true) also empties every object loaded from it that is still alive
// and whose type has an unloader. After Unload nothing more loads.
//
// Threading: LoadFromMemory and LoadFromFile only read their input and may
// run on any thread (a loader thread, say); one bundle object is used by one
// thread at a time (the main thread once loaded).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/bundle/AssetDecoders.h"

namespace Gs {

class AssetBundle {
 public:
  static constexpr std::string_view kIndexEntry = "bundle.json";
  static constexpr int kFormat = 1;
  static constexpr size_t kMaxBundleBytes = size_t{512} << 20;

  // A bundle from the archive's bytes (already descrambled), or nullptr with
  // the reason in `error`.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // The same from a file read as it is (the unscrambled manifest bundle);
  // anything but a regular file of at most `maxFileBytes` is refused unread.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr,
                                                   size_t maxFileBytes = kMaxBundleBytes);

  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // The name the bundle was built under ("csv/csv.ab").
  const std::string& name() const { return bundleName; }
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(std::string_view assetName) const;
  // The stored asset of that name (the first, when several types share it).
  const AssetData* FindAsset(std::string_view assetName) const;
  // Bytes of content held.
  size_t contentBytes() const { return heldBytes; }
  bool IsUnloaded() const { return unloaded; }

  // The asset `assetName` as a T, or nullptr when it is absent, not of a type
  // that decodes to T, or its bytes are refused (a warning says why).
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) {
    return std::static_pointer_cast<T>(LoadAssetErased(assetName, typeid(T)));
  }
  std::shared_ptr<void> LoadAssetErased(std::string_view assetName, std::type_index type);
  // The asset and its sub-assets; empty when it is absent or refused.
  std::vector<LoadedAsset> LoadAssetWithSubAssets(std::string_view assetName);

  void Unload(bool unloadAllLoadedObjects);

  // Runs the registered preparers of its assets' companion files (see
  // AssetDecoders), up to `maxThreads` at once, and keeps what they return
  // until Unload, letting go of the bytes a preparer replaces. Meant for the
  // loading thread, before the bundle is handed to the main thread. Returns
  // how many files were prepared (files prepared before are not again).
  int Prepare(unsigned maxThreads);

 private:
  AssetBundle() = default;
  void Track(const std::shared_ptr<void>& object, const std::function<void(void*)>& unload);

  struct Tracked {
    std::weak_ptr<void> object;
    std::function<void(void*)> unload;
  };
  std::string bundleName;
  std::vector<AssetData> assets;
  std::vector<Tracked> loaded;
  size_t heldBytes = 0;
  bool unloaded = false;
};

}  // namespace Gs
