#include "framework/bundle/SingleABLoader.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <atomic>

#include "engine/bundle/AssetBundle.h"
#include "engine/log/Log.h"
#include "engine/platform/Background.h"
#include "engine/platform/RegularFile.h"
#include "framework/bundle/ABInfo.h"
#include "framework/bundle/PathTools.h"
#include "framework/core/Loom.h"
#include "framework/core/TypeName.h"

namespace VoGameFramework::AssetHelper {

struct SingleABLoader::PendingRead {
  std::atomic<bool> done{false};
  // Written by the pool thread before `done`, read on the main thread after it.
  std::string readError;
  // Why the bytes read are not a bundle, when they are not.
  std::string cause;
  std::shared_ptr<Gs::AssetBundle> bundle;
  // Main thread only.
  bool handled = false;
  bool cancelled = false;
};

namespace {

std::string Prefix() { return Core::FullTypeName<SingleABLoader>(); }

class WaitForRead final : public Gs::YieldInstruction {
 public:
  explicit WaitForRead(std::shared_ptr<SingleABLoader::PendingRead> r) : read(std::move(r)) {}
  bool keepWaiting() override {
    if (SingleABLoader::ReadsFinishWithinFrame()) {
      Gs::Background::WaitUntil([&] { return read->done.load(std::memory_order_acquire); });
    }
    return !read->done.load(std::memory_order_acquire);
  }

 private:
  std::shared_ptr<SingleABLoader::PendingRead> read;
};

// The file's bytes, or the reason it could not be read in `error`.
bool ReadAll(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  Gs::FileReadResult read = Gs::ReadRegularFile(path, Gs::AssetBundle::kMaxBundleBytes, out);
  if (!read.ok()) error = "Cannot read file: " + read.error + " ";
  return read.ok();
}

// Read, descramble, open: the pool thread's part of a load.
void ReadBundle(const std::string& url, SingleABLoader::PendingRead& read) {
  std::vector<uint8_t> bytes;
  if (ReadAll(url, bytes, read.readError)) {
    PathTools::DecryptAB(bytes);
    read.bundle = Gs::AssetBundle::LoadFromMemory(bytes, &read.cause);
    // Heavy decoding (atlas pages) happens here, off the main thread.
    if (read.bundle) read.bundle->Prepare(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  }
}

}  // namespace

SingleABLoader::SingleABLoader(std::string name, DelegateLoadComplete complete)
    : loadComplete(std::move(complete)), abName(std::move(name)), bundleUrl(PathTools::GetStreamingAssetsPath() + "/" + abName) {}

Gs::Routine SingleABLoader::LoadAssetBundleLocalAsync() { return LoadAsyncRoutine(shared_from_this()); }

Gs::Routine SingleABLoader::LoadAsyncRoutine(std::shared_ptr<SingleABLoader> self) {
  if (!self->_AssetLoader) {
    std::shared_ptr<PendingRead> read = self->pending;
    if (!read) {
      read = std::make_shared<PendingRead>();
      self->pending = read;
      Core::Loom::Instance()->RunAsync([read, url = self->bundleUrl] {
        ReadBundle(url, *read);
        read->done.store(true, std::memory_order_release);
      });
    }
    co_yield std::make_shared<WaitForRead>(read);
    if (read->cancelled) co_return;
    // Whichever waiting routine resumes first takes the result in.
    if (!read->handled) self->Finish(*read);
    if (!self->_AssetLoader) co_return;
  }
  if (self->loadComplete) self->loadComplete(self->abName);
}

void SingleABLoader::Finish(PendingRead& read) {
  read.handled = true;
  if (pending.get() == &read) pending.reset();
  if (!read.readError.empty()) {
    Gs::Debug::LogError(read.readError + bundleUrl);
    return;
  }
  if (!read.bundle) {
    Gs::Debug::LogError(Prefix() + "/LoadAssetBundleLocal() 下载出错，请检查！ AssetBundle URL: " + bundleUrl + " (" +
                        read.cause + ")");
    return;
  }
  _AssetLoader = std::make_shared<AssetLoader>(std::move(read.bundle));
}

void SingleABLoader::LoadAssetBundleLocalSync() {
  std::vector<uint8_t> bytes;
  std::string error;
  std::shared_ptr<Gs::AssetBundle> bundle;
  if (ReadAll(bundleUrl, bytes, error)) bundle = Gs::AssetBundle::LoadFromMemory(PathTools::DecryptAB(bytes), &error);
  if (!bundle) {
    Gs::Debug::LogError(Prefix() + "/LoadAssetBundleLocalSyncByInternal() 下载出错，请检查！ AssetBundle URL: " + bundleUrl +
                        " (" + error + ")");
    return;
  }
  _AssetLoader = std::make_shared<AssetLoader>(std::move(bundle));
  if (loadComplete) loadComplete(abName);
}

std::shared_ptr<void> SingleABLoader::LoadResourceErased(const std::string& assetName, std::type_index type, bool isCache) {
  if (!_AssetLoader) {
    Gs::Debug::LogError(Prefix() + "/LoadResource()/ 参数_AssetLoader==null  ,请检查！" + assetName);
    return nullptr;
  }
  return _AssetLoader->LoadResourceErased(assetName, type, isCache);
}

std::shared_ptr<void> SingleABLoader::LoadSubAssetErased(const std::string& assetName, const std::string& objectName,
                                                         std::type_index type, bool isCache) {
  if (!_AssetLoader) {
    // The bundle must be loaded first; say so instead of failing silently.
    Gs::Debug::LogError(Prefix() + "/LoadResource()/ 参数_AssetLoader==null  ,请检查！" + assetName);
    return nullptr;
  }
  return _AssetLoader->LoadSubAssetErased(assetName, objectName, type, isCache);
}

void SingleABLoader::DisposeWith(bool all, const char* what) {
  auto& registry = ABInfo::Instance()->AllLoadBundle;
  auto forget = [&] {
    auto it = registry.find(abName);
    if (it != registry.end() && it->second.get() == this) registry.erase(it);
  };
  if (!_AssetLoader) {
    Gs::Debug::LogError(Prefix() + what);
    // Not loaded (failed, or still reading): it leaves the registry all the
    // same, so that a later load of the bundle starts afresh instead of
    // finding a dead entry, and a read under way is dropped when it ends.
    if (pending) {
      pending->cancelled = true;
      pending.reset();
    }
    forget();
    return;
  }
  forget();
  if (all) {
    _AssetLoader->DisposeALL();
  } else {
    _AssetLoader->Dispose();
  }
  _AssetLoader.reset();
}

void SingleABLoader::Dispose() { DisposeWith(false, "/Dispose()/参数 _AssetLoader==Null , 请检查！"); }

void SingleABLoader::DisposeALL() { DisposeWith(true, "/DisposeALL()/参数 _AssetLoader==Null , 请检查！"); }

}  // namespace VoGameFramework::AssetHelper
