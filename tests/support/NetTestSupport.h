// Helpers of the network and download tests: seeded file contents, files
// and folders under the build's test folder, frames stepped until something
// happens, and crafted zip archives.
#pragma once
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace GapstrideTest {

// `size` bytes from a seeded generator (splitmix64).
inline std::string SeededBytes(size_t size, uint64_t seed) {
  std::string out(size, '\0');
  uint64_t state = seed;
  for (size_t i = 0; i < size; i += 8) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (size_t b = 0; b < 8 && i + b < size; ++b) out[i + b] = static_cast<char>((z >> (8 * b)) & 0xff);
  }
  return out;
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// A fresh folder for one test, under the build's test folder.
inline std::string FreshDir(const std::string& name) {
  std::string dir = std::string(GAPSTRIDE_TEST_TMP) + "/net/" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Steps frames (with a short real pause each, for the network) until `done`
// answers true or `realSeconds` have passed; true when it did. Frame time
// runs ahead of real time by 1/60 s per `pause`: a test that measures frame
// time across network round trips takes a longer pause, so a round trip
// costs it fewer frames.
inline bool StepUntil(Gs::Engine& engine, const std::function<bool()>& done, double realSeconds = 20,
                      std::chrono::microseconds pause = std::chrono::microseconds(500)) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.Step();
    std::this_thread::sleep_for(pause);
  }
  return true;
}

// One entry of a crafted archive; `linkTarget` makes it a symbolic link.
struct ZipEntry {
  ZipEntry(std::string n, std::string c, std::string l = {})
      : name(std::move(n)), content(std::move(c)), linkTarget(std::move(l)) {}
  std::string name;
  std::string content;
  std::string linkTarget;
};

inline void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create " + path);
  for (const ZipEntry& e : entries) {
    const std::string& data = e.linkTarget.empty() ? e.content : e.linkTarget;
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    zip_int64_t index = e.name.ends_with("/") ? zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8)
                                              : zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (e.name.ends_with("/")) zip_source_free(source);
    if (index < 0) throw std::runtime_error("cannot add " + e.name);
    if (!e.linkTarget.empty()) {
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace GapstrideTest
