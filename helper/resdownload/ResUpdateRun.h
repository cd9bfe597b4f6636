// ResUpdateRun: one whole update of the resource files, for headless use (the
// --update-from command, tests): reads the tables kept in the data folder,
// runs the configuration chain, then requests every resource file of every
// listed sub-configuration (not forced, so files in use are not touched while
// the others download), and finally promotes each sub-configuration's new
// files together. The caller steps frames until Finished().
//
// It fails at the first configuration or resource download that finally
// failed and at the first table the manager refused; what was in use stays.
//
// Threading: main thread only. The manager must outlive the run.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "helper/resdownload/ResDownloadManager.h"

namespace VoGameFrameworkHelper {

class ResUpdateRun {
 public:
  enum class Phase { Idle, Configs, Assets, Done, Failed };

  explicit ResUpdateRun(ResDownloadManager& target) : manager(target) {}

  void Start();
  bool Finished() const { return phase == Phase::Done || phase == Phase::Failed; }

  Phase phase = Phase::Idle;
  std::string error;                 // the failure, in one line
  std::vector<std::string> fetched;  // "<sub>/<file> v<version>" of every file downloaded
  int64_t currentBytes = 0, totalBytes = 0;  // the file downloading now

 private:
  void OnConfigsCurrent();
  void Fail(const std::string& why);
  void AssetDone();

  ResDownloadManager& manager;
  std::set<std::string> downloading;  // "<sub>/<resource>" that reported progress
  int pendingAssets = 0;
  bool requesting = false;
};

}  // namespace VoGameFrameworkHelper
