// The updater killed with SIGKILL at random moments of a version 1 to
// version 2 update, 50 times: after every kill the next start reports each
// sub-configuration wholly on version 1 or wholly on version 2 (its files in
// use and their records), and a run left alone finishes the update.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/crypto/Md5.h"
#include "tests/helper/resdownload/ContentServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using namespace GapstrideTest;

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Child Spawn(const std::string& data, const std::string& host) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string program = GAPSTRIDE_RES_UPDATE_CHILD;
  std::string folder = ContentServer::kFrameworkFolder;
  char* argv[] = {program.data(), const_cast<char*>(data.c_str()), const_cast<char*>(host.c_str()), folder.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fdopen(fds[0], "r")};
}

std::string ReadLine(FILE* in) {
  std::string line;
  for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line += static_cast<char>(c);
  return line;
}

struct Report {
  std::map<std::string, std::string> files;    // "<sub>/<path>" -> md5
  std::map<std::string, std::string> records;  // "<sub>_<name>" -> record
  bool ready = false;
};

Report ReadReport(FILE* in) {
  Report r;
  for (std::string line = ReadLine(in); !line.empty(); line = ReadLine(in)) {
    if (line == "READY") {
      r.ready = true;
      break;
    }
    size_t a = line.find(' '), b = line.rfind(' ');
    if (line.starts_with("FILE ")) r.files[line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    if (line.starts_with("REC ")) r.records[line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
  return r;
}

// What version v puts in use for each sub-configuration: path -> md5, and record per resource.
struct Expected {
  std::map<std::string, std::map<std::string, std::string>> files;
  std::map<std::string, std::map<std::string, std::string>> records;
};

Expected ExpectedOf(const ContentServer& server, int v) {
  Expected e;
  for (const ResFileSpec& f : server.Files(v)) {
    e.files[f.config][f.config + "/" + f.file] = Gs::Md5::HexOf(f.bytes);
    for (const auto& [entry, content] : f.entries) e.files[f.config][f.config + "/" + f.unzipPath + "/" + entry] = Gs::Md5::HexOf(content);
    e.records[f.config][f.config + "_" + f.name] = "use_" + std::to_string(f.version);
  }
  return e;
}

// Each sub-configuration's files in use are exactly those of version 1 or of
// version 2 (or none at all for one that version 1 did not have), and a
// resource recorded "use" has the file of that version.
void ExpectWhole(const Report& r, const Expected& v1, const Expected& v2) {
  std::set<std::string> configs;
  for (const auto& [config, files] : v2.files) configs.insert(config);
  for (const std::string& config : configs) {
    SCOPED_TRACE(config);
    std::map<std::string, std::string> inUse;
    for (const auto& [path, md5] : r.files) {
      if (path.starts_with(config + "/")) inUse[path] = md5;
    }
    bool isV1 = v1.files.count(config) ? inUse == v1.files.at(config) : inUse.empty();
    bool isV2 = inUse == v2.files.at(config);
    EXPECT_TRUE(isV1 || isV2) << "a mix of versions in use";
    const Expected& at = isV2 ? v2 : v1;
    if (!at.records.count(config)) continue;
    for (const auto& [key, record] : at.records.at(config)) {
      auto found = r.records.find(key);
      if (found == r.records.end() || !found->second.starts_with("use_")) continue;
      EXPECT_EQ(found->second, record) << key;
    }
  }
}

TEST(ResUpdateKillTest, EverySubConfigurationIsWhollyOldOrNewAfterSigkill) {
  std::string dir = FreshDir("resupdate-kill");
  ContentServer server(dir);
  const Expected v1 = ExpectedOf(server, 1), v2 = ExpectedOf(server, 2);
  const std::string golden = dir + "/golden", data = dir + "/data";

  auto runToEnd = [&](const std::string& folder, int version) {
    Child child = Spawn(folder, server.Host(version));
    EXPECT_GT(child.pid, 0);
    Report report = ReadReport(child.out);
    std::string last = ReadLine(child.out);
    fclose(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_EQ(last, "DONE");
    return report;
  };
  runToEnd(golden, 1);
  auto reset = [&] {
    fs::remove_all(data);
    fs::copy(golden, data, fs::copy_options::recursive);
  };

  // How long a whole update takes after the start's report, for the range of kill moments.
  reset();
  double whole = 0;
  {
    Child child = Spawn(data, server.Host(2));
    ASSERT_GT(child.pid, 0);
    ExpectWhole(ReadReport(child.out), v1, v2);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadLine(child.out), "DONE");
    whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fclose(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
  }
  auto isFinished = [&](const Report& r) {
    for (const auto& [config, files] : v2.files) {
      for (const auto& [path, md5] : files) {
        auto found = r.files.find(path);
        if (found == r.files.end() || found->second != md5) return false;
      }
    }
    return true;
  };

  std::mt19937 rng(20261225);
  std::uniform_real_distribution<double> moment(0.0, whole);
  // Where the kills landed, as the next start found it.
  std::map<std::string, int> landed;
  reset();
  bool afterKill = false;
  for (int kill = 0; kill < 50;) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    Child child = Spawn(data, server.Host(2));
    ASSERT_GT(child.pid, 0);
    Report report = ReadReport(child.out);
    ASSERT_TRUE(report.ready);
    ExpectWhole(report, v1, v2);
    if (afterKill) {
      const std::string click = report.records.count("Sounds_click") ? report.records["Sounds_click"] : "-";
      ++landed[std::string(isFinished(report) ? "finished" : "Sounds on v1") + ", click " + click.substr(0, click.find('_'))];
    }
    if (afterKill && isFinished(report)) {
      // The killed run had finished: start over from version 1 so the kills land inside updates.
      ::kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
      fclose(child.out);
      reset();
      afterKill = false;
      continue;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
    ::kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    fclose(child.out);
    afterKill = true;
    ++kill;
    if (kill % 10 == 0) {
      // Left alone, the next run finishes the update from wherever the kill left it.
      ExpectWhole(runToEnd(data, 2), v1, v2);
      Report final = runToEnd(data, 2);
      for (const auto& [config, files] : v2.files) {
        for (const auto& [path, md5] : files) EXPECT_EQ(final.files[path], md5) << path;
      }
      for (const auto& [config, records] : v2.records) {
        for (const auto& [key, record] : records) EXPECT_EQ(final.records[key], record) << key;
      }
      reset();
      afterKill = false;
    }
  }
  for (const auto& [where, count] : landed) std::printf("kill landed: %s: %d\n", where.c_str(), count);
  std::printf("a whole update took %.0f ms\n", whole * 1000);
}

}  // namespace
