// AddressablesRuntime: the per-engine state behind Addressables: the
// catalog, the loaded bundles with their reference counts, the downloads
// under way and the running operations, stepped each frame by its Update.
// Internal to the addressable system. Main thread only; worker threads touch
// only the futures' own state.
#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addressables/AsyncOperation.h"
#include "addressables/Catalog.h"
#include "engine/core/Component.h"

namespace Gs {
class AssetBundle;
}

namespace Gs::AddressableAssets {

struct DownloadSlot {
  std::string bundle;
  int64_t size = 0;
  std::future<std::string> work;  // the failure, or empty
  bool done = false;
  std::string error;
  // Polls (or, blocking, waits for) the worker; true once done.
  bool Poll(bool blocking);
};

struct BundleSlot {
  enum class State { Downloading, Reading, Loaded, Failed };
  std::string name;
  int refs = 0;
  State state = State::Reading;
  std::shared_ptr<DownloadSlot> download;
  std::future<std::pair<std::shared_ptr<AssetBundle>, std::string>> read;
  std::shared_ptr<AssetBundle> bundle;
  std::string error;
};

class AddressablesRuntime final : public Component {
 public:
  // The current engine's runtime, created on first use.
  static AddressablesRuntime& Get();

  // The catalog, or nullptr with the reason.
  const Catalog* GetCatalog(std::string& error);

  // Bundles: a reference, and the load started when it is new.
  std::shared_ptr<BundleSlot> Acquire(const std::string& bundle);
  void ReleaseBundle(const std::string& bundle);
  void StepSlot(BundleSlot& slot, bool blocking);

  // Downloads of remote bundles.
  bool IsCached(const CatalogBundle& bundle) const;
  std::filesystem::path CachedPath(const CatalogBundle& bundle) const;
  std::shared_ptr<DownloadSlot> StartDownload(const CatalogBundle& bundle);

  void Add(std::shared_ptr<Operation> op);
  void Tick(bool blocking);
  void Remove(Operation* op);

  std::unordered_map<int, std::shared_ptr<Operation>> instances;  // instance id -> its operation

 protected:
  void Update() override { Tick(false); }
  void OnDestroy() override;

 private:
  void StartRead(BundleSlot& slot, const std::filesystem::path& path);

  bool catalogTried = false;
  std::shared_ptr<Catalog> catalog;
  std::string catalogError;
  std::unordered_map<std::string, std::shared_ptr<BundleSlot>> bundles;
  std::unordered_map<std::string, std::shared_ptr<DownloadSlot>> downloads;
  std::vector<std::shared_ptr<Operation>> running;
};

}  // namespace Gs::AddressableAssets
