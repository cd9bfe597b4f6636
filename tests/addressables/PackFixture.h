// PackFixture: a content source folder built in a test, packed with the
// bundle packer into a temp "ab_local" folder that the bundle root setting
// points at while the fixture lives. Shared by the bundle, asset manager and
// addressable tests.
#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/BundlePaths.h"
#include "engine/core/Engine.h"

namespace GapstrideTest {

class PackFixture {
 public:
  using Json = nlohmann::json;

  explicit PackFixture(const std::string& name) {
    static std::atomic<int> counter{0};
    base = std::filesystem::path(GAPSTRIDE_TEST_TMP) /
           (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1)));
    std::filesystem::remove_all(base);
    src = base / "src";
    out = base / "ab_local";
    remote = base / "ab_remote";
    std::filesystem::create_directories(src);
    Gs::BundlePaths::SetRoot(out);
  }
  ~PackFixture() {
    Gs::BundlePaths::SetRoot({});
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  PackFixture(const PackFixture&) = delete;
  PackFixture& operator=(const PackFixture&) = delete;

  // Writes a source file.
  void File(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = src / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Adds a bundle to the packing list; returns its index.
  size_t Bundle(const std::string& name, std::vector<std::string> deps = {}, bool isRemote = false) {
    list["bundles"].push_back({{"name", name}, {"dependencies", deps}, {"remote", isRemote}, {"assets", Json::array()}});
    return list["bundles"].size() - 1;
  }
  // Adds an asset with its source file to bundle `b`.
  void Asset(size_t b, const std::string& name, const std::string& type, const std::string& file, const std::string& bytes) {
    File(file, bytes);
    list["bundles"][b]["assets"].push_back({{"name", name}, {"type", type}, {"file", file}});
  }
  void Addressable(const std::string& address, const std::string& bundle, const std::string& asset,
                   std::vector<std::string> labels = {}) {
    list["addressables"].push_back({{"address", address}, {"bundle", bundle}, {"asset", asset}, {"labels", labels}});
  }
  Gs::BundlePacker::Result Pack() {
    File(Gs::BundlePacker::kPackingList, list.dump(1));
    return Gs::BundlePacker::Pack({src, out, remote});
  }
  static std::vector<uint8_t> Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path base, src, out, remote;
  Json list = Json{{"bundles", Json::array()}};
};

// Steps frames until `done` holds (bundle reads finish on pool threads, in
// real time); false if it never does within `maxFrames`.
inline bool StepUntil(Gs::Engine& engine, const std::function<bool()>& done, int maxFrames = 200000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine.Step();
    std::this_thread::yield();
  }
  return done();
}

}  // namespace GapstrideTest
