// res_update_child <data-dir> <content-host> <framework-folder>: the resource updater as a
// separate process, for the kill test. It starts the manager (which finishes
// any promotion a killed run left), reports what is in use, prints "READY",
// runs one whole update and prints "DONE" or "FAILED <why>".
//
// Report lines: "FILE <sub>/<relative path> <md5>" for every file of every
// "Use_" folder, "REC <sub>_<resource> <record>" for every resource of the
// sub-configuration tables kept.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/crypto/Md5.h"
#include "engine/log/Log.h"
#include "helper/resdownload/ResDownloadManager.h"
#include "helper/resdownload/ResTableCheck.h"
#include "helper/resdownload/ResUpdateRun.h"
#include "helper/store/UserFileData.h"

namespace fs = std::filesystem;
using VoGameFrameworkHelper::ResDownloadManager;
using VoGameFrameworkHelper::ResUpdateRun;

namespace {

std::string Md5OfFile(const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "-";
  Gs::Md5 md5;
  char block[65536];
  for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) md5.Update(block, n);
  std::fclose(f);
  return md5.FinalHex();
}

void Report(ResDownloadManager& manager, const std::string& dataDir) {
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(dataDir, ec)) {
    std::string name = dir.path().filename().string();
    if (!name.starts_with("Use_") || !dir.is_directory()) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (!entry.is_regular_file()) continue;
      std::printf("FILE %s/%s %s\n", name.substr(4).c_str(), fs::relative(entry.path(), dir.path()).c_str(),
                  Md5OfFile(entry.path()).c_str());
    }
  }
  manager.ReadLocalResConfig(ResDownloadManager::DIR_LOCAL_RES_CONFIG);
  for (const auto& [config, table] : manager.ResCsvTable) {
    if (config == "GroupConfig" || config == "TotalConfig" || !table) continue;
    for (const auto& row : *table) {
      if (!VoGameFrameworkHelper::ResTableCheck::IsEntryRow(row->ID())) continue;
      std::string key = config + "_" + std::string(row->GetValue("Name"));
      std::printf("REC %s %s\n", key.c_str(),
                  VoGameFrameworkHelper::UserFileData::Instance()->GetStringForKey(key, "-").c_str());
    }
  }
  std::printf("READY\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  Gs::Debug::SetConsoleEcho(false);
  Gs::Application::SetDataDirOverride(argv[1]);
  ResDownloadManager::SetContentHost(argv[2]);
  ResDownloadManager::SetFrameworkFolder(argv[3]);
  Gs::Engine engine;
  ResDownloadManager& manager = *ResDownloadManager::Instance();
  Report(manager, argv[1]);
  ResUpdateRun run(manager);
  run.Start();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!run.Finished() && std::chrono::steady_clock::now() < deadline) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (run.phase == ResUpdateRun::Phase::Done) {
    std::printf("DONE\n");
  } else {
    std::printf("FAILED %s\n", run.Finished() ? run.error.c_str() : "timed out");
  }
  std::fflush(stdout);
  return run.phase == ResUpdateRun::Phase::Done ? 0 : 1;
}
