// Loading the game's four real content packages through the bundle layer,
// beside the floor: reading the same files' bytes and decoding what the
// home screen uses of them.
//
// The game's side: a fresh engine and bundle layer load the manifest and
// the four packages (read and descramble on the pool, open the archive,
// prepare the atlas pages), until all four have reported; then the four
// sprite atlases are loaded and the pages the home screen shows are decoded
// (started together, as a first frame starts them). The floor: the four
// files read into memory, their heads descrambled, the same pages taken out
// of the sprite-atlas archive and decoded side by side with the same
// decoder. Which pages those are, the game says (one seeded headless start
// to its home screen). The two sides run by turns, warm (the files in the
// page cache) and cold (dropped from it before each side), and each prints
// its median beside the other, with the ratio and the goal.
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/BundlePaths.h"
#include "engine/bundle/BundleScramble.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/AtlasAsset.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureLoader.h"
#include "engine/sdl/SdlCodecs.h"
#include "framework/bundle/AssetBundleMgr.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kPackages[][2] = {
    {"spriteatlas", "spriteatlas.ab"}, {"uitemplate", "uitemplate.ab"}, {"csv", "csv.ab"}, {"music", "clip.ab"}};
const char* const kAtlases[] = {"GameMainAtlas", "GameBgAtlas", "GameFgAtlas", "HeroFigure"};

std::vector<fs::path> Files(const fs::path& root) {
  std::vector<fs::path> files{root / "ab_local"};
  for (const auto& p : kPackages) files.push_back(root / p[0] / p[1]);
  return files;
}

void DropFromCache(const std::vector<fs::path>& files) {
  for (const fs::path& p : files) {
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

std::vector<uint8_t> Read(const fs::path& p) {
  std::vector<uint8_t> bytes;
  int fd = ::open(p.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  bytes.resize(static_cast<size_t>(fs::file_size(p)));
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

// The floor: bytes in, heads descrambled, the used pages out of the archive and decoded together.
bool ReadAndDecodeUsed(const fs::path& root, const std::vector<std::string>& pages) {
  std::vector<uint8_t> atlasPackage;
  for (const fs::path& p : Files(root)) {
    std::vector<uint8_t> bytes = Read(p);
    if (bytes.empty()) return false;
    if (p.filename() != "ab_local") Gs::BundleScramble::ApplyHead(bytes);
    if (p.filename() == "spriteatlas.ab") atlasPackage = std::move(bytes);
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(atlasPackage.data(), atlasPackage.size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (!zip) return false;
  std::vector<std::vector<uint8_t>> encoded(pages.size());
  bool ok = true;
  for (size_t i = 0; i < pages.size() && ok; ++i) {
    zip_stat_t st;
    zip_file_t* f = zip_stat(zip, pages[i].c_str(), 0, &st) == 0 ? zip_fopen(zip, pages[i].c_str(), 0) : nullptr;
    ok = f != nullptr;
    if (!f) break;
    encoded[i].resize(st.size);
    ok = zip_fread(f, encoded[i].data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_fclose(f);
  }
  zip_discard(zip);
  if (!ok) return false;
  std::vector<std::shared_ptr<Gs::Texture2D>> decoded(pages.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < pages.size(); ++i) {
    threads.emplace_back([&, i] { decoded[i] = Gs::TextureLoader::LoadFromMemory(pages[i], encoded[i]); });
  }
  for (std::thread& t : threads) t.join();
  return std::all_of(decoded.begin(), decoded.end(), [](const auto& t) { return t != nullptr; });
}

struct Host : Gs::Component {};

// The game's way: the four packages through the bundle layer, then the atlases and their used pages.
bool LoadPackages(const std::vector<std::string>& pages) {
  Gs::Engine engine;
  auto* mgr = VoGameFramework::AssetHelper::AssetBundleMgr::Instance();
  auto* host = Gs::GameObject::Create("Host")->AddComponent<Host>();
  int reported = 0;
  for (const auto& p : kPackages) {
    host->StartCoroutine(mgr->LoadAssetBundlePack(p[0], p[1], [&](const std::string&) { ++reported; }));
  }
  while (reported < 4) {
    engine.Step();
    std::this_thread::yield();
  }
  std::vector<std::shared_ptr<Gs::SpriteAtlas>> atlases;
  std::vector<std::shared_ptr<Gs::Texture2D>> used;
  for (const char* name : kAtlases) {
    auto atlas = mgr->LoadResource<Gs::SpriteAtlas>("spriteatlas", "spriteatlas.ab", name, false);
    if (!atlas) return false;
    for (const auto& [spriteName, sprite] : atlas->sprites) {
      const auto& t = sprite->texture;
      if (std::find(pages.begin(), pages.end(), t->name) != pages.end() &&
          std::find(used.begin(), used.end(), t) == used.end()) {
        used.push_back(t);
      }
    }
    atlases.push_back(std::move(atlas));
  }
  for (const auto& t : used) Gs::TextureDecodeQueue::Start(*t);
  bool ok = used.size() == pages.size();
  for (const auto& t : used) ok = Gs::TextureDecodeQueue::Finish(*t, true) && !t->pixels.empty() && ok;
  return ok;
}

// The "home-textures" line of one seeded start of the game to its home screen.
std::vector<std::string> HomePages(const fs::path& game) {
  const fs::path data = fs::temp_directory_path() / ("gapstride_bench_bundles_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string command = "GAPSTRIDE_EXIT_AT_HOME=1 '" + game.string() + "' --headless --seed 1 --data-dir '" +
                              data.string() + "' --frames 100000 2>/dev/null";
  std::vector<std::string> pages;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
      std::string text(line);
      if (text.rfind("home-textures", 0) != 0) continue;
      std::istringstream words(text.substr(13));
      for (std::string w; words >> w;) {
        if (w.size() > 4 && w.ends_with(".png")) pages.push_back(w);
      }
    }
    ::pclose(out);
  }
  fs::remove_all(data);
  return pages;
}

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main() {
  const fs::path buildDir = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  const fs::path root = buildDir / "ab_local";
  const std::vector<std::string> pages = HomePages(buildDir / "gapstride");
  if (pages.empty()) {
    std::fprintf(stderr, "the game did not say which pages its home screen shows\n");
    return 1;
  }
  Gs::Debug::SetConsoleEcho(false);
  Gs::Sdl::InstallCodecs();
  Gs::RegisterAtlasAssetType();
  Gs::BundlePaths::SetRoot(root);
  // Only what a first screen asks for is decoded, on both sides.
  Gs::TextureDecodeQueue::HoldTheRest();
  const std::vector<fs::path> files = Files(root);
  uintmax_t bytes = 0;
  for (const fs::path& f : files) bytes += fs::file_size(f);

  std::printf("%zu pages used: ", pages.size());
  for (const std::string& p : pages) std::printf("%s ", p.c_str());
  std::printf("\n%-40s %12s %12s %8s\n", "", "bundle layer", "floor", "ratio");
  for (bool cold : {false, true}) {
    const int rounds = cold ? 5 : 9;
    std::vector<double> game, floor;
    for (int i = 0; i < rounds; ++i) {
      if (cold) DropFromCache(files);
      auto t0 = Clock::now();
      if (!LoadPackages(pages)) {
        std::fprintf(stderr, "the bundle layer did not load the packages\n");
        return 1;
      }
      game.push_back(Ms(t0));
      if (cold) DropFromCache(files);
      t0 = Clock::now();
      if (!ReadAndDecodeUsed(root, pages)) {
        std::fprintf(stderr, "the floor could not read the packages\n");
        return 1;
      }
      floor.push_back(Ms(t0));
    }
    char label[64];
    std::snprintf(label, sizeof label, "four packages, %.1f MiB, %s (median of %d)", static_cast<double>(bytes) / (1 << 20),
                  cold ? "cold" : "warm", rounds);
    std::printf("%-40s %9.1f ms %9.1f ms %7.2fx  (goal <= 1.3x)\n", label, Median(game), Median(floor),
                Median(game) / Median(floor));
  }
  return 0;
}
