/*
 * Runs one resource update to its end from the command line. RunUpdateFrom checks for a network,
 * sets the content host, starts a ResUpdateRun and steps a local engine until the run reports that
 * it has finished. Progress goes to stderr through Bar, and results go to stdout, ending with
 * PrintInUse, so redirected output holds no bar text.
 */
#include "app/UpdateFrom.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "framework/download/DownloadManager.h"
#include "helper/resdownload/ResDownloadManager.h"
#include "helper/resdownload/ResUpdateRun.h"
#include "helper/store/UserFileData.h"

namespace GapstrideApp {

using VoGameFrameworkHelper::ResDownloadManager;
using VoGameFrameworkHelper::ResUpdateRun;

namespace {

// The leading carriage return redraws the bar over the previous one on the same line.
std::string Bar(const ResUpdateRun& run) {
  const char* phase = run.phase == ResUpdateRun::Phase::Configs ? "tables" : "files";
  char line[160];
  // Until a total is known there is nothing to divide by, so a waiting text stands in for the bar.
  if (run.totalBytes <= 0) {
    std::snprintf(line, sizeof line, "\r%-6s connecting...%30s", phase, "");
    return line;
  }
  const int width = 30;
  // Multiplying before dividing keeps the fraction: 512 of 2048 bytes gives 30 * 512 / 2048, cut
  // to 7 filled cells, and resize pads the other 23 with dashes.
  int filled = static_cast<int>(width * run.currentBytes / run.totalBytes);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(width, '-');
  std::snprintf(line, sizeof line, "\r%-6s [%s] %7.1f / %7.1f KiB  %zu fetched", phase, bar.c_str(),
                static_cast<double>(run.currentBytes) / 1024.0, static_cast<double>(run.totalBytes) / 1024.0,
                run.fetched.size());
  return line;
}

void PrintInUse(ResDownloadManager& manager) {
  for (const std::string& config : manager.ListedConfigs()) {
    std::string line = "in use: " + config;
    auto held = manager.ResCsvTable.find(config);
    // A listed config may have no table, or a table without a "Version" row; its line then leaves
    // out the version.
    auto table = held == manager.ResCsvTable.end() ? nullptr : held->second;
    if (auto version = table ? table->DataObjDic().TryGetValue("Version") : nullptr) {
      line += " v" + std::string(version->GetValue("Version"));
    }
    line += ":";
    for (const auto& [file, path] : manager.GetLocalAssetUrl(config, true)) line += " " + file;
    std::cout << line << '\n';
  }
}

}  // namespace

int RunUpdateFrom(const std::string& url) {
  std::string host = url;
  while (host.ends_with("/")) host.pop_back();
  if (!VoGameFramework::Download::DownloadManager::CheckNetworkActive()) {
    std::cerr << "gapstride: offline: no network is up, nothing was updated\n";
    return 1;
  }
  // The updater's own log lines would bury the bar; failures come back through the run.
  Gs::Debug::SetConsoleEcho(false);
  ResDownloadManager::SetContentHost(host);
  Gs::Engine engine;
  ResDownloadManager& manager = *ResDownloadManager::Instance();
  ResUpdateRun run(manager);
  run.Start();
  // When stderr is redirected no bar is drawn, so logs stay free of carriage returns.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  auto nextBar = std::chrono::steady_clock::now();
  while (!run.Finished()) {
    engine.Step();
    // The loop turns about every half millisecond, but the bar is redrawn at most every 100 ms.
    if (terminal && std::chrono::steady_clock::now() >= nextBar) {
      std::cerr << Bar(run) << std::flush;
      nextBar = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Blanks the bar's line so that the messages below start on a clean one.
  if (terminal) std::cerr << "\r" << std::string(80, ' ') << "\r" << std::flush;
  // Echo is switched back on before the outcome is examined, so both the failure and the success
  // path leave it on.
  Gs::Debug::SetConsoleEcho(true);
  if (run.phase == ResUpdateRun::Phase::Failed) {
    std::cerr << "gapstride: update from " << host << " failed: " << run.error << '\n';
    return 1;
  }
  for (const std::string& file : run.fetched) std::cout << "fetched: " << file << '\n';
  if (run.fetched.empty()) std::cout << "fetched: nothing, everything is current\n";
  PrintInUse(manager);
  return 0;
}

}  // namespace GapstrideApp
