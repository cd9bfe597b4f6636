/*
 * Finds out which addressable keys have content to fetch and downloads it. The pass begun by Start
 * works in two phases, measuring every listed key and then downloading those with a size above
 * zero one at a time, with its progress kept in the public fields. CheckAssets and UpdateAssets
 * are independent of that pass: they start a request for every key at once, report through
 * callbacks and leave the manager's fields alone.
 */
#include "helper/asset/AddressableManager.h"

#include "addressables/Addressables.h"
#include "framework/core/VoGFHelper.h"

namespace VoGameFrameworkHelper {

using Gs::AddressableAssets::Addressables;
using Gs::AddressableAssets::AsyncOperationHandle;
using Gs::AddressableAssets::AsyncOperationStatus;
using VoGameFramework::Core::VoGFHelper;

namespace {
void Log(const std::string& text) { VoGFHelper::DebugLog(AddressableManager::tag, text); }

const char* StatusText(AsyncOperationStatus status) {
  switch (status) {
    case AsyncOperationStatus::Succeeded:
      return "Succeeded";
    case AsyncOperationStatus::Failed:
      return "Failed";
    default:
      return "None";
  }
}
}  // namespace

// Appends without removing duplicates. Keys must be in the list before the pass copies it; later
// ones are not part of that pass.
void AddressableManager::AddCheckAssetKeys(const std::vector<std::string>& name) {
  downLoadKeyList.insert(downLoadKeyList.end(), name.begin(), name.end());
}

void AddressableManager::Start() { StartCoroutine(CheckUpdate()); }

void AddressableManager::Update() {
  if (downLoadTotalSize > 0 && isDownLoading && downloadDependencies.IsValid()) {
    // The completed count is still 0 while the first key downloads, hence the + 1.
    Log("共 " + std::to_string(needDownLoadKeyList.size()) + " 个文件，下载到第 " + std::to_string(downLoadCompleteCount + 1) +
        " 个文件");
  }
}

// The coroutine is a static function taking a Ref, which its frame keeps. A member coroutine would
// hold a raw this that could dangle after a wait.
Gs::Routine AddressableManager::CheckUpdate() { return CheckUpdateRoutine(this); }
Gs::Routine AddressableManager::CheckPreload() { return CheckPreloadRoutine(this); }

Gs::Routine AddressableManager::CheckUpdateRoutine(Gs::Ref<AddressableManager> self) { co_yield CheckPreloadRoutine(self); }

Gs::Routine AddressableManager::CheckPreloadRoutine(Gs::Ref<AddressableManager> self) {
  Log("CheckPreload 检查指定列表 更新");
  self->needDownLoadKeyList.clear();
  self->downLoadSizeList.clear();
  // A copy, because AddCheckAssetKeys may grow the member list while this loop is suspended.
  const std::vector<std::string> keys = self->downLoadKeyList;
  for (const std::string& key : keys) {
    AsyncOperationHandle<int64_t> sizeHandle = Addressables::GetDownloadSizeAsync(key);
    co_yield sizeHandle.Wait();
    // The manager may have been destroyed during the wait, so self is tested after every wait and
    // before any member is touched.
    if (!self) co_return;
    const int64_t size = sizeHandle.Result();
    Log(key + " 获取下载内容大小：" + std::to_string(size));
    self->downLoadTotalSize += size;
    if (size > 0) {
      // Both lists grow together, so index i names the same key in each; the download loop relies
      // on this.
      self->downLoadSizeList.push_back(size);
      self->needDownLoadKeyList.push_back(key);
    }
    Addressables::Release(sizeHandle);
  }
  // The exits for nothing to download end the routine without calling FinishCallback.
  if (self->needDownLoadKeyList.empty()) {
    Log("指定列表 无更新");
    co_return;
  }
  AsyncOperationHandle<int64_t> totalHandle = Addressables::GetDownloadSizeAsync(self->needDownLoadKeyList);
  co_yield totalHandle.Wait();
  if (!self) co_return;
  const int64_t total = totalHandle.Result();
  if (total > 0) Log("获取指定列表 下载内容总大小：" + std::to_string(total));
  // Replaces the running sum from the measuring loop with the size reported for the whole list.
  self->downLoadTotalSize = total;
  Addressables::Release(totalHandle);
  if (self->downLoadTotalSize <= 0) {
    Log("指定列表 无更新");
    co_return;
  }
  // Starts at downLoadIndex, which this routine does not change; a value of 2 would skip the first
  // two keys.
  for (int i = self->downLoadIndex; i < static_cast<int>(self->needDownLoadKeyList.size()); ++i) {
    const std::string key = self->needDownLoadKeyList[static_cast<size_t>(i)];
    self->downloadDependencies = Addressables::DownloadDependenciesAsync(key, false);
    self->isDownLoading = true;
    co_yield self->downloadDependencies.Wait();
    if (!self) co_return;
    // Counts finished attempts, so a failed key is included. A failure is recorded and the loop
    // goes on to the next key.
    self->downLoadCompleteCount = i + 1;
    if (self->downloadDependencies.Status() == AsyncOperationStatus::Failed) {
      Log("指定列表 " + key + " 下载失败");
      self->failDownLoadKeyList.push_back(key);
    } else {
      self->curDownLoadSize += static_cast<float>(self->downLoadSizeList[static_cast<size_t>(i)]);
      Log("指定列表 " + key + " 下载完成");
    }
    self->isDownLoading = false;
    Addressables::Release(self->downloadDependencies);
  }
  self->isDownLoading = false;
  Log("指定列表 执行完成");
  // The first list holds every key that had content, including those that also appear in the
  // failed list.
  if (self->FinishCallback) self->FinishCallback(self->needDownLoadKeyList, self->failDownLoadKeyList);
}

void AddressableManager::CheckAssets(const std::vector<std::string>& keys,
                                     std::function<void(const std::string&, int64_t)> callBack) {
  for (const std::string& key : keys) {
    AsyncOperationHandle<int64_t> handle = Addressables::GetDownloadSizeAsync(key);
    // Key and callback are captured by value because the completion can come after this function
    // has returned.
    handle.Completed([key, callBack](const AsyncOperationHandle<int64_t>& h) {
      Log(std::string("CheckAssets ") + StatusText(h.Status()) + " " + key + " " + std::to_string(h.Result()));
      // A failure is reported as 0, which the callback cannot tell from a key with nothing to
      // download. The handle is released only after its result has been read.
      if (callBack) callBack(key, h.Status() == AsyncOperationStatus::Succeeded ? h.Result() : 0);
      Addressables::Release(h);
    });
  }
}

void AddressableManager::UpdateAssets(const std::vector<std::string>& keys, std::function<void(const std::string&, bool)> callBack) {
  for (const std::string& key : keys) {
    AsyncOperationHandle<bool> handle = Addressables::DownloadDependenciesAsync(key, false);
    handle.Completed([key, callBack](const AsyncOperationHandle<bool>& h) {
      // Any status other than Failed counts as success.
      const bool ok = h.Status() != AsyncOperationStatus::Failed;
      Log("UpdateAssets " + key + (ok ? " 下载完成" : " 下载失败"));
      if (callBack) callBack(key, ok);
      Addressables::Release(h);
    });
  }
}

}  // namespace VoGameFrameworkHelper
