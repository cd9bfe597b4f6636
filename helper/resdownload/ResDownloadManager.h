// ResDownloadManager: keeps a set of downloadable resource files up to date
// from a content server, from three levels of CSV tables: the group
// configuration (weighted draw of the player's group, the URL of that group's
// total configuration), the total configuration (the sub-configurations and
// their versions) and each sub-configuration (the resource files). Newer
// tables are downloaded one at a time; resource files are downloaded on
// request into "Update_<sub>" and promoted into "Use_<sub>", and each file's
// state ("none", "downloading", "update", "use", with a version) is recorded
// in the user data store under "<sub>_<resource>".
//
// Rules that keep the files in use sound:
// - A downloaded table replaces the one in use only when it is well formed,
//   its names stay inside their folders and its version moved forward; a
//   refused table is logged in one line and the held one stays.
// - Sub-configuration tables are downloaded into "RemoteTempDir" and moved
//   into "LocalResConfig" only after that check.
// - Promoting a sub-configuration's finished files (ReplaceUseAsset) is
//   journaled in "RemoteTempDir/Promote_<sub>.journal": a run killed midway is
//   finished by the next Init, so the files in use are never a mix of two
//   versions.
// - Every file lands through a rename; the download worker writes "*.temp".
//
// Threading: main thread only (a scene component; the download manager calls
// back on the main thread). Ownership: holds its tables and queues; the
// requester keeps its callbacks alive through the std::function copies.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/MonoSingleton.h"
#include "framework/csv/CSVTable.h"
#include "framework/download/DownloadUnit.h"

namespace VoGameFrameworkHelper {

enum class AssetState : int { None = 0, NeedUpdate = 1, CanUseInUpdate = 2, CanUse = 3 };

struct DownloadAssetCallback {
  VoGameFramework::Download::DownloadErrorCallBack errorFunc;
  VoGameFramework::Download::DownloadProgressCallBack progressFunc;
  VoGameFramework::Download::DownloadCompleteCallBack completeFunc;
  std::string dirName;
  bool force = false;
};

// A stored file state: tag and version ("none" and 0 when missing).
struct ResRecord {
  std::string tag = "none";
  int version = 0;
};

class ResDownloadManager : public VoGameFramework::Core::MonoSingleton<ResDownloadManager> {
 public:
  using UnitPtr = std::shared_ptr<VoGameFramework::Download::DownloadUnit>;
  using TablePtr = std::shared_ptr<VoGameFramework::CSV::CSVTable>;

  static constexpr const char* DIR_USE_PREFIX = "Use_";
  static constexpr const char* DIR_UPDATE_PREFIX = "Update_";
  static constexpr const char* VALUE_RES_VERSION_NONE = "none_";
  static constexpr const char* VALUE_RES_VERSION_DOWNLOADING = "downloading_";
  static constexpr const char* VALUE_RES_VERSION_UPDATE = "update_";
  static constexpr const char* VALUE_RES_VERSION_USE = "use_";
  static constexpr const char* PLAYER_GROUP_KEY = "PlayerResGroup";
  static constexpr const char* DIR_GROUP_TOTAL_BACKUP = "GroupConfigBackups";
  static constexpr const char* DIR_LOCAL_RES_CONFIG = "LocalResConfig";
  static constexpr const char* GroupConfigName = "GroupConfig";
  static constexpr const char* TotalConfigName = "TotalConfig";
  static constexpr const char* RemoteTempDir = "RemoteTempDir";
  static constexpr const char* EXCSV = ".csv";
  static constexpr const char* TAG = "ResDownloadManager";

  // Settings, read by Init: the content server (scheme, host and any leading
  // path, no trailing "/") and the framework folder on it.
  static void SetContentHost(const std::string& host);
  static std::string ContentHost();
  static void SetFrameworkFolder(const std::string& folder);

  std::string rootPath;
  std::string GroupConfigUrl;
  std::map<std::string, TablePtr> ResCsvTable;
  std::deque<UnitPtr> configQueue;
  std::deque<UnitPtr> assetQueue;
  bool configIsDownloading = false;
  bool assetIsDownloading = false;
  std::map<std::string, DownloadAssetCallback> assetCallbackDic;
  static inline bool CanDownloadAsset = false;
  std::map<std::string, std::string> AssetUrlDic;
  std::function<void()> ConfigDownloadOverCallback;
  // Told of every configuration download that finally failed and of every
  // table refused (name, message); the chain itself goes on with the tables
  // it holds.
  std::function<void(const std::string&, const std::string&)> ConfigErrorCallback;

  void CreateTwinDir(const std::string& dirName);
  void ReadLocalBackupsConfig(const std::string& dirName);
  void ReadLocalResConfig(const std::string& dirName);
  TablePtr LoadCSV(const std::string& name, const std::string& fromPath);
  std::map<std::string, std::string> GetLocalAssetUrl(const std::string& dirName, bool isPrefix);
  void ReplaceUseAsset(const std::string& dirName);
  void StartDownloadGroupConfig();
  std::optional<std::map<std::string, AssetState>> GetAssetState(const std::string& configName);
  void DownloadAsset(const std::string& configName, const std::string& resName,
                     VoGameFramework::Download::DownloadErrorCallBack errorF,
                     VoGameFramework::Download::DownloadProgressCallBack progressF,
                     VoGameFramework::Download::DownloadCompleteCallBack completeF, bool isForce);
  void SetPlayerResGroup(const std::string& groupValue);

  // The stored state of one resource file.
  static ResRecord ReadRecord(const std::string& configName, const std::string& resName);
  // The sub-configuration names the held total configuration lists.
  std::vector<std::string> ListedConfigs() const;
  // Finishes promotions a killed run left journaled; Init runs it.
  void FinishInterruptedPromotions();

 protected:
  void Init() override;
  void Update() override;

 private:
  std::string Path(std::string_view a, std::string_view b = {}, std::string_view c = {}) const;
  void CreateAloneDir(const std::string& dirName);
  TablePtr Held(const std::string& name) const;
  static void StoreRecord(const std::string& configName, const std::string& resName, const char* tag, int version);
  static void Log(const std::string& text);
  void LogRefused(const std::string& what, const std::string& why);

  void OnGroupConfigDownloaded(const UnitPtr& unit);
  // Checks a downloaded group or total table and moves it into place when it
  // is newer than the held one; a refused or older one is deleted.
  void KeepIfNewer(const UnitPtr& unit, const std::string& name, std::string_view versionRow,
                   std::string_view versionColumn, std::string (*check)(const VoGameFramework::CSV::CSVTable&));
  void SaveBigVersionConfig(const std::string& from, const std::string& to, const std::string& name);
  void StartDownloadTotalConfig();
  void OnTotalConfigDownloaded(const UnitPtr& unit);
  void StartDownloadOtherConfig();
  void OnOtherConfigDownloaded(const UnitPtr& unit);
  void CheckConfigsComplete();
  void DownloadAssetCompleteCallBack(const UnitPtr& unit);
  void FinishAtOnce(const std::string& resName, const UnitPtr& unit);
  // Moves the update file (and its extraction folder) of one resource over
  // the use file; idempotent, so a journal can repeat it.
  void PromoteFiles(const std::string& configName, const std::string& saveFileName, const std::string& unzipPath);
  UnitPtr ConfigUnit(const std::string& name, const std::string& url, const std::string& savePath);
  void ForgetUnit(const UnitPtr& unit);
  std::shared_ptr<VoGameFramework::CSV::CSVDataObject> ResRow(const std::string& configName,
                                                               const std::string& resName) const;
  std::string GetNameBySaveFileName(const std::string& configName, const std::string& fileName) const;

  std::map<UnitPtr, std::string> assetUnitConfig;  // unit in flight or queued -> its sub-configuration
};

}  // namespace VoGameFrameworkHelper
