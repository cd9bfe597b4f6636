// Loading a 20 MB set of content bundles through the bundle layer (read and
// descramble on the pool, open the archive, report), cold (the files dropped
// from the page cache first) and warm, beside the limit: reading the same
// files' bytes. Half of each bundle is incompressible (stored, like PNG
// pages), half is text (deflated).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/BundlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "framework/bundle/AssetBundleMgr.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 10;
constexpr int kAssetsPerBundle = 4;
constexpr size_t kAssetBytes = 512 * 1024;  // 10 x 4 x 512 KiB = 20 MiB of content

struct BundleSet {
  fs::path root;
  std::vector<fs::path> files;
  int64_t bytes = 0;
  ~BundleSet() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root.parent_path(), ec);
  }
};

const BundleSet& Set() {
  static BundleSet set = [] {
    BundleSet s;
    fs::path base = fs::temp_directory_path() / ("gapstride_bench_bundles_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::path src = base / "src";
    fs::create_directories(src);
    std::mt19937 rng(42);
    nlohmann::json list{{"bundles", nlohmann::json::array()}};
    for (int b = 0; b < kBundles; ++b) {
      nlohmann::json bundle{{"name", "g" + std::to_string(b) + "/content.ab"}, {"assets", nlohmann::json::array()}};
      for (int a = 0; a < kAssetsPerBundle; ++a) {
        std::string bytes(kAssetBytes, '\0');
        const bool media = a % 2 == 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
          bytes[i] = media ? static_cast<char>(rng() & 0xFF) : static_cast<char>('a' + (rng() % 16 == 0 ? rng() % 26 : i % 26));
        }
        std::string file = "b" + std::to_string(b) + "_" + std::to_string(a) + (media ? ".png" : ".txt");
        std::ofstream(src / file, std::ios::binary) << bytes;
        bundle["assets"].push_back({{"name", "a" + std::to_string(a)}, {"type", media ? "image" : "text"}, {"file", file}});
      }
      list["bundles"].push_back(bundle);
    }
    std::ofstream(src / Gs::BundlePacker::kPackingList) << list.dump();
    s.root = base / "ab_local";
    auto result = Gs::BundlePacker::Pack({src, s.root, {}});
    if (!result.ok) throw std::runtime_error(result.error);
    for (const fs::path& p : result.written) {
      s.files.push_back(p);
      s.bytes += static_cast<int64_t>(fs::file_size(p));
    }
    Gs::BundlePaths::SetRoot(s.root);
    return s;
  }();
  return set;
}

// Drops the set's files from the page cache (clean pages only; these files only).
void DropFromCache(const BundleSet& s) {
  for (const fs::path& p : s.files) {
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// The limit: each file's bytes into memory, one after another, as the loader reads them.
void ReadAll(const BundleSet& s) {
  for (const fs::path& p : s.files) {
    int fd = ::open(p.c_str(), O_RDONLY);
    std::vector<char> bytes(static_cast<size_t>(fs::file_size(p)));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
}

struct Host : Gs::Component {};

// A fresh engine and bundle layer: manifest, then every bundle, until all have reported.
void LoadAll() {
  Gs::Engine engine;
  auto* mgr = VoGameFramework::AssetHelper::AssetBundleMgr::Instance();
  auto* host = Gs::GameObject::Create("Host")->AddComponent<Host>();
  int reported = 0;
  for (int b = 0; b < kBundles; ++b) {
    host->StartCoroutine(mgr->LoadAssetBundlePack("g" + std::to_string(b), "content.ab", [&](const std::string&) { ++reported; }));
  }
  while (reported < kBundles) {
    engine.Step();
    std::this_thread::yield();
  }
}

void BM_ReadBytes(benchmark::State& state) {
  const BundleSet& s = Set();
  const bool cold = state.range(0) != 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropFromCache(s);
      state.ResumeTiming();
    }
    ReadAll(s);
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  state.SetLabel(std::string(cold ? "cold" : "warm") + ", the limit: read " + std::to_string(s.bytes >> 10) + " KiB of files");
}

void BM_LoadBundles(benchmark::State& state) {
  const BundleSet& s = Set();
  const bool cold = state.range(0) != 0;
  Gs::Debug::SetConsoleEcho(false);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropFromCache(s);
      state.ResumeTiming();
    }
    LoadAll();
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  state.SetLabel(std::string(cold ? "cold" : "warm") + ", 20 MiB of content in " + std::to_string(s.files.size()) + " files");
}

BENCHMARK(BM_ReadBytes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBundles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
