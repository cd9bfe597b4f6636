// A content server for the resource updater's tests: version 1 and version 2
// of the group, total and sub-configuration tables and of a few resource
// files (one a zip archive to extract), published under /v1 and /v2 of a
// folder that nginx serves (with the group table's MD5 in "x-amz-meta-vomd5").
//
//   v1: Sounds v1 (click.wav v1, music.ogg v1, pack.zip v1 -> pack/), Maps v1 (level.bin v1)
//   v2: Sounds v2 (click.wav v2, music.ogg v1 unchanged, pack.zip v2), Maps v1 unchanged,
//       Skins v1 (hero.png v1), new in v2
//
// Host(n) is the content host of version n. Publish(n, edit) rewrites one
// table of version n through `edit` (bad-input tests) and restarts nginx
// with the new MD5 list.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/crypto/Md5.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace GapstrideTest {

struct ResFileSpec {
  std::string config, name, file;
  int version;
  std::string bytes;      // the file as served (the archive for a zip)
  std::string unzipPath;  // non-empty: a zip archive extracted into this folder
  std::map<std::string, std::string> entries;  // what the archive holds
};

class ContentServer {
 public:
  static constexpr const char* kFrameworkFolder = "VoGameFramework";
  static constexpr const char* kGroupPath = "/config/VoGameFramework/android/ResDownloadManager/GroupConfig.csv";

  explicit ContentServer(const std::string& dir) : root(dir + "/www"), work(dir + "/nginx") {
    std::filesystem::create_directories(root);
    server = std::make_unique<NginxServer>(root, work, std::vector<std::pair<std::string, std::string>>{});
    for (int v = 1; v <= 2; ++v) Build(v);
    Republish();
  }

  std::string Host(int v) const { return server->Url("/v" + std::to_string(v)); }
  NginxServer& Nginx() { return *server; }
  std::string Root() const { return root; }

  // The resource files of version v.
  const std::vector<ResFileSpec>& Files(int v) const { return files.at(v); }
  // Sub-configuration name -> version, of version v.
  const std::map<std::string, int>& Configs(int v) const { return configs.at(v); }
  // Served path (under /vN) -> text, of version v's tables.
  std::map<std::string, std::string>& Tables(int v) { return tables[v]; }

  // Writes every table and file of both versions and restarts nginx with their MD5s.
  void Republish() {
    std::vector<std::pair<std::string, std::string>> md5s;
    for (auto& [v, byPath] : tables) {
      for (auto& [path, text] : byPath) {
        WriteFile(root + "/v" + std::to_string(v) + path, text);
        // Only the group table is checked against the header.
        if (path == kGroupPath) md5s.emplace_back("/v" + std::to_string(v) + path, Gs::Md5::HexOf(text));
      }
    }
    for (auto& [v, list] : files) {
      for (const ResFileSpec& f : list) WriteFile(root + "/v" + std::to_string(v) + ServedPath(f), f.bytes);
    }
    server->RestartWithMd5s(md5s);
  }

  // Rebuilds the total and group tables of version v after a sub-table or
  // the total table changed (their MD5s are listed one level up).
  void Relink(int v) {
    std::string total = tables[v]["/config/groups/GroupA/TotalConfig.csv"];
    WriteGroup(v, Gs::Md5::HexOf(total));
  }
  void RelinkTotal(int v) {
    WriteTotal(v);
    Relink(v);
  }

  static std::string ServedPath(const ResFileSpec& f) {
    return "/res/" + f.config + "/" + f.file.substr(0, f.file.find('.')) + "_v" + std::to_string(f.version) +
           f.file.substr(f.file.find('.'));
  }

 private:
  static std::string Zip(const std::string& path, const std::map<std::string, std::string>& entries) {
    std::vector<ZipEntry> list;
    for (const auto& [name, content] : entries) list.emplace_back(name, content);
    WriteZip(path, list);
    return ReadFile(path);
  }

  void Build(int v) {
    auto& list = files[v];
    auto add = [&](std::string config, std::string name, std::string file, int version, size_t size) {
      list.push_back({config, name, file, version, SeededBytes(size, std::hash<std::string>{}(config + file) + version), "", {}});
    };
    add("Sounds", "click", "click.wav", v, 180000);
    add("Sounds", "music", "music.ogg", 1, 240000);
    std::map<std::string, std::string> entries = {{"a.txt", "pack a v" + std::to_string(v)},
                                                  {"sub/b.txt", "pack b v" + std::to_string(v)}};
    list.push_back({"Sounds", "pack", "pack.zip", v, Zip(work + "/pack" + std::to_string(v) + ".zip", entries), "pack", entries});
    add("Maps", "level", "level.bin", 1, 120000);
    configs[v] = {{"Sounds", v}, {"Maps", 1}};
    if (v == 2) {
      add("Skins", "hero", "hero.png", 1, 90000);
      configs[v]["Skins"] = 1;
    }
    for (const auto& [config, version] : configs[v]) WriteSub(v, config, version);
    RelinkTotal(v);
  }

  void WriteSub(int v, const std::string& config, int version) {
    std::string text = "Key,Name,Version,FileRoot,DownUrl,SaveRootPath,SaveFileName,Size,Md5,IsUnzip,UnzipPath,IsDeleAfterUnzip\n";
    text += "int,string,int,string,string,string,string,int,string,int,string,int\n";
    text += "Version,," + std::to_string(version) + ",," + Host(v) + "/res/FileRoot/,,,,,,,\n";
    int id = 1;
    for (const ResFileSpec& f : files[v]) {
      if (f.config != config) continue;
      std::string served = ServedPath(f);
      text += std::to_string(id++) + "," + f.name + "," + std::to_string(f.version) + "," + f.config + "," +
              served.substr(served.rfind('/') + 1) + ",," + f.file + "," + std::to_string(f.bytes.size()) + "," +
              Gs::Md5::HexOf(f.bytes) + "," + (f.unzipPath.empty() ? "0" : "1") + "," + f.unzipPath + ",0\n";
    }
    tables[v]["/config/sub/" + config + ".csv"] = text;
  }

  void WriteTotal(int v) {
    std::string text = "Key,Name,Version,DownUrl,SaveRootPath,SaveFileName,Size,Md5,IsUnzip,UnzipPath,IsDeleAfterUnzip\n";
    text += "int,string,int,string,string,string,int,string,int,string,int\n";
    text += "Version,," + std::to_string(v) + ",,,,,,,,\n";
    int id = 1;
    for (const auto& [config, version] : configs[v]) {
      const std::string& sub = tables[v]["/config/sub/" + config + ".csv"];
      text += std::to_string(id++) + "," + config + "," + std::to_string(version) + "," + Host(v) + "/config/sub/" + config +
              ".csv,LocalResConfig," + config + ".csv," + std::to_string(sub.size()) + "," + Gs::Md5::HexOf(sub) + ",0,,0\n";
    }
    tables[v]["/config/groups/GroupA/TotalConfig.csv"] = text;
  }

  void WriteGroup(int v, const std::string& totalMd5) {
    std::string url = Host(v) + "/config_dev/groups/GroupA/TotalConfig.csv";
    std::string text = "Key,Value,Md5\nint,string,string\n";
    text += "RemoteVersion," + std::to_string(v) + ",\n";
    text += "GroupValue,GroupA^10#GroupB^0,\n";
    text += "GroupA," + url + "," + totalMd5 + "\n";
    text += "GroupB," + url + "," + totalMd5 + "\n";
    tables[v][kGroupPath] = text;
  }

  std::string root, work;
  std::unique_ptr<NginxServer> server;
  std::map<int, std::vector<ResFileSpec>> files;
  std::map<int, std::map<std::string, int>> configs;
  std::map<int, std::map<std::string, std::string>> tables;
};

}  // namespace GapstrideTest
