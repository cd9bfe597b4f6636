/*
 * Drives one update as a chain of manager callbacks. Start loads the stored tables and begins the
 * configuration downloads, OnConfigsCurrent requests the listed resources, and AssetDone counts
 * them off and promotes them together. The phase gates each step, so a callback arriving after a
 * failure cannot promote anything.
 */
#include "helper/resdownload/ResUpdateRun.h"


#include "helper/resdownload/ResTableCheck.h"

namespace VoGameFrameworkHelper {

using UnitPtr = ResDownloadManager::UnitPtr;

void ResUpdateRun::Start() {
  phase = Phase::Configs;
  manager.ReadLocalBackupsConfig(ResDownloadManager::DIR_GROUP_TOTAL_BACKUP);
  manager.ReadLocalResConfig(ResDownloadManager::DIR_LOCAL_RES_CONFIG);
  manager.ConfigDownloadOverCallback = [this] {
    if (phase == Phase::Configs) OnConfigsCurrent();
  };
  manager.ConfigErrorCallback = [this](const std::string& name, const std::string& message) {
    Fail(name + ": " + message);
  };
  if (manager.rootPath.empty()) {
    Fail("no data folder");
    return;
  }
  manager.StartDownloadGroupConfig();
}

void ResUpdateRun::Fail(const std::string& why) {
  // The first outcome stands: later errors neither replace the message nor undo Done.
  if (Finished()) return;
  error = why;
  phase = Phase::Failed;
}

void ResUpdateRun::OnConfigsCurrent() {
  phase = Phase::Assets;
  // A current file can finish inside DownloadAsset. With three such files pendingAssets goes 1, 0,
  // 1, 0, 1, 0, so without this flag the first zero would promote too early.
  requesting = true;
  for (const std::string& config : manager.ListedConfigs()) {
    auto held = manager.ResCsvTable.find(config);
    if (held == manager.ResCsvTable.end() || !held->second) continue;
    for (const auto& row : *held->second) {
      if (!ResTableCheck::IsEntryRow(row->ID())) continue;
      ++pendingAssets;
      std::string file(row->GetValue("SaveFileName"));
      manager.DownloadAsset(
          config, std::string(row->GetValue("Name")),
          [this](const UnitPtr& unit, const std::string& message) { Fail(unit->name + ": " + message); },
          [this, config](const UnitPtr& unit, int64_t cur, int64_t all) {
            currentBytes = cur;
            totalBytes = all;
            downloading.insert(config + "/" + unit->name);
          },
          [this, config, file](const UnitPtr& unit) {
            // Only a real download reports progress; a file already current finishes at once.
            if (downloading.erase(config + "/" + unit->name) > 0) {
              fetched.push_back(config + "/" + file + " v" + std::to_string(unit->version));
            }
            AssetDone();
          },
          false);
    }
  }
  requesting = false;
  // When nothing is pending after the loop, no later callback will end the run, so it is ended
  // here.
  if (pendingAssets == 0 && phase == Phase::Assets) AssetDone();
}

void ResUpdateRun::AssetDone() {
  // The direct call from OnConfigsCurrent arrives with a count of zero, which must not go
  // negative.
  if (pendingAssets > 0) --pendingAssets;
  if (requesting || pendingAssets > 0 || phase != Phase::Assets) return;
  for (const std::string& config : manager.ListedConfigs()) {
    manager.ReplaceUseAsset(config);
    manager.GetLocalAssetUrl(config, true);
  }
  phase = Phase::Done;
}

}  // namespace VoGameFrameworkHelper
