// Helpers of the resource updater's tests: one engine "session" on a data
// folder (the engine, the store and the managers live as long as it does, so
// ending it and starting another is a restart), a whole update run stepped to
// its end, and the state a data folder holds.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "helper/resdownload/ResDownloadManager.h"
#include "helper/resdownload/ResUpdateRun.h"
#include "helper/store/UserFileData.h"
#include "tests/helper/resdownload/ContentServer.h"
#include "tests/support/NetTestSupport.h"

namespace GapstrideTest {

class UpdaterSession {
 public:
  UpdaterSession(const std::string& dataDir, const std::string& host) {
    Gs::Application::SetDataDirOverride(dataDir);
    VoGameFrameworkHelper::ResDownloadManager::SetContentHost(host);
    VoGameFrameworkHelper::ResDownloadManager::SetFrameworkFolder(ContentServer::kFrameworkFolder);
    engine = std::make_unique<Gs::Engine>();
    manager = VoGameFrameworkHelper::ResDownloadManager::Instance();
  }
  ~UpdaterSession() {
    engine.reset();
    Gs::Application::SetDataDirOverride("");
  }

  // Runs one whole update; true when it ended (done or failed) in time.
  bool Update(VoGameFrameworkHelper::ResUpdateRun& run, double realSeconds = 20) {
    run.Start();
    return StepUntil(*engine, [&] { return run.Finished(); }, realSeconds);
  }

  std::unique_ptr<Gs::Engine> engine;
  VoGameFrameworkHelper::ResDownloadManager* manager = nullptr;
};

// The bytes of every file under `dir` (relative path -> bytes).
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), dir).string()] = ReadFile(entry.path().string());
  }
  return files;
}

}  // namespace GapstrideTest
