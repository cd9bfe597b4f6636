// content_tool: draws, synthesizes and writes every raw asset of the game.
//
//   content_tool --out DIR --text-src DIR --font-display F --font-heavy F
//                --font-bold F --font-regular F [--jobs N] [--only art|audio|text]
//
// Writes into DIR: <Atlas>.png (+ _1, _2 ... pages) and <Atlas>.atlas.json for
// GameMainAtlas, GameBgAtlas, GameFgAtlas and HeroFigure; clips/<name>.wav;
// music/<name>.ogg; text/<Table>.csv and text/glyphs.txt (the characters the
// font subset must cover); preview/ with contact sheets and scene mock-ups.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/tools/art/Atlas.h"
#include "content/tools/art/Draw.h"
#include "content/tools/art/ArtSet.h"
#include "content/tools/audio/Clips.h"
#include "content/tools/audio/Music.h"
#include "content/tools/core/Parallel.h"
#include "content/tools/text/LanguageTables.h"

namespace fs = std::filesystem;
using namespace ContentTool;

namespace {

struct Options {
  std::string out, textSrc, only;
  std::map<std::string, std::string> fonts;
  unsigned jobs = 0;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--out") {
      o.out = v;
    } else if (a == "--text-src") {
      o.textSrc = v;
    } else if (a == "--only") {
      o.only = v;
    } else if (a == "--jobs") {
      o.jobs = static_cast<unsigned>(std::stoul(v));
    } else if (a.rfind("--font-", 0) == 0) {
      o.fonts[a.substr(7)] = v;
    } else {
      return false;
    }
  }
  return !o.out.empty() && !o.textSrc.empty() && o.fonts.size() == 4;
}

struct Task {
  const char* group;
  const char* name;
  std::function<void()> run;
};

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: content_tool --out DIR --text-src DIR --font-display F --font-heavy F --font-bold F "
                 "--font-regular F [--jobs N] [--only art|audio|text]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    SetWorkerCount(opt.jobs);
    LoadFonts(opt.fonts.at("display"), opt.fonts.at("heavy"), opt.fonts.at("bold"), opt.fonts.at("regular"));
    const std::string out = opt.out, preview = out + "/preview";
    for (const char* d : {"", "/clips", "/music", "/text", "/fonts", "/preview"}) fs::create_directories(out + d);

    // Music tracks take longest, so they start first; the art task draws every
    // atlas in parallel itself.
    std::vector<Task> tasks;
    for (size_t t = 0; t < MusicTrackCount(); ++t) {
      tasks.push_back({"audio", "music", [&, t] { WriteMusicTrack(t, out + "/music"); }});
    }
    tasks.push_back({"art", "atlases", [&] {
                       ArtSet art = DrawAllArt();
                       WriteScenePreviews(art, preview);
                       WriteAllAtlases(art, out, preview);
                     }});
    tasks.push_back({"audio", "clips", [&] { WriteAllClips(out + "/clips"); }});
    tasks.push_back({"text", "tables", [&] { WriteLanguageTables(opt.textSrc, out + "/text"); }});
    std::vector<Task> chosen;
    for (auto& t : tasks) {
      if (opt.only.empty() || opt.only == t.group) chosen.push_back(std::move(t));
    }
    // The longest jobs (music, backgrounds) start first.
    ParallelFor(chosen.size(), [&](size_t i) {
      const auto t0 = std::chrono::steady_clock::now();
      chosen[i].run();
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::printf("content_tool: %s %s %.2fs\n", chosen[i].group, chosen[i].name, s);
      std::fflush(stdout);
    });
    UnloadFonts();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content_tool: %s\n", e.what());
    return 1;
  }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("content_tool: done in %.2fs\n", total);
  return 0;
}
