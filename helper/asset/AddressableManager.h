// AddressableManager: at its start, measures which keys of its list have
// content to download through the addressable asset system and downloads
// them one after another, then reports the keys with content and the keys
// whose download failed. Its log lines go through VoGFHelper::DebugLog with
// the tag "AddressableManager" (silent unless that log is switched on).
// A scene-persistent singleton. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addressables/AsyncOperation.h"
#include "engine/routine/Routine.h"
#include "framework/core/MonoSingleton.h"

namespace VoGameFrameworkHelper {

class AddressableManager : public VoGameFramework::Core::MonoSingleton<AddressableManager> {
 public:
  static constexpr std::string_view tag = "AddressableManager";

  std::vector<std::string> downLoadKeyList;
  std::vector<std::string> needDownLoadKeyList;
  std::vector<std::string> failDownLoadKeyList;  // never cleared
  std::vector<int64_t> downLoadSizeList;
  int downLoadIndex = 0;
  int downLoadCompleteCount = 0;
  int64_t downLoadTotalSize = 0;
  float curDownLoadSize = 0;
  bool isDownLoading = false;
  Gs::AddressableAssets::AsyncOperationHandle<bool> downloadDependencies;
  bool ifUpdateCatalog = false;
  bool ifResetDownLoadKeyList = false;
  std::function<void(bool)> InitCallback;
  std::function<void(const std::vector<std::string>&, const std::vector<std::string>&)> FinishCallback;

  void AddCheckAssetKeys(const std::vector<std::string>& name);
  // Routine: CheckPreload to its end.
  Gs::Routine CheckUpdate();
  // Routine: the measure-and-download pass.
  Gs::Routine CheckPreload();
  // Asks every key's download size at once; reports each as it arrives (0 on failure).
  void CheckAssets(const std::vector<std::string>& keys, std::function<void(const std::string&, int64_t)> callBack);
  // Downloads every key's dependencies at once; reports each as it ends.
  void UpdateAssets(const std::vector<std::string>& keys, std::function<void(const std::string&, bool)> callBack);

 protected:
  void Start() override;
  void Update() override;

 private:
  static Gs::Routine CheckUpdateRoutine(Gs::Ref<AddressableManager> self);
  static Gs::Routine CheckPreloadRoutine(Gs::Ref<AddressableManager> self);
};

}  // namespace VoGameFrameworkHelper
