// gapstride: the game. A window by default; --headless runs without one at a
// fixed 1/60 s of game time per frame, as fast as the machine allows.
// `gapstride --help` prints the flags.
//
// Each launch takes its random seed from the clock unless --seed gives one;
// headless runs then print it first ("seed N"), so any run can be repeated. Bots
// and headless runs never touch the player's own save: without --data-dir
// they keep their progress in a throwaway folder, removed at exit.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "app/GameSession.h"
#include "app/PrefsDump.h"
#include "app/ProgramDriver.h"
#include "app/UpdateFrom.h"
#include "app/ReportsList.h"
#include "app/RunSummary.h"
#include "app/ThrowawayDataDir.h"
#include "app/TouchScript.h"
#include "game/bot/AutoPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/random/Random.h"
#include "engine/sdl/PausingClock.h"
#include "engine/sdl/SdlApp.h"

namespace {

using namespace GapstrideApp;
namespace fs = std::filesystem;

constexpr const char* kHeadlessHint = "gapstride --headless --autoplay --runs 5";
// The reference screen's shape: a wider window shows it between bars.
constexpr float kReferenceAspect = 1125.0f / 2436.0f;
// Headless, the content is read within the frames that wait for it: start-up
// is done after about five frames. Sixty times that means it never will be.
constexpr int64_t kHeadlessStartFrames = 300;

fs::path ExecutableDir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

std::optional<Gs::SystemLanguage> LanguageFor(const std::string& tag) {
  if (tag == "zh-Hans") return Gs::SystemLanguage::ChineseSimplified;
  if (tag == "fr") return Gs::SystemLanguage::French;
  if (tag == "en") return Gs::SystemLanguage::English;
  return std::nullopt;
}

// Reads the store and changes nothing: a folder without one is left as it
// is (not even created).
int DumpPrefs() {
  const std::string folder = Gs::Application::DataDirCandidate();
  if (folder.empty()) {
    std::cerr << "gapstride: no data folder (no home folder to put it in)\n";
    return 1;
  }
  const fs::path file = fs::path(folder) / Gs::PlayerPrefs::kFileName;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) {
    std::cout << "no saved progress\n";
    return 0;
  }
  Gs::PreferencesStore store;
  std::string error;
  if (!store.OpenForReading(file.string(), &error)) {
    std::cerr << "gapstride: cannot read the saved progress in \"" << file.string() << "\": " << error << '\n';
    return 1;
  }
  if (store.Entries().empty()) {
    std::cout << "no saved progress\n";
    return 0;
  }
  DumpPreferences(store, std::cout);
  return 0;
}

// A seed that differs from launch to launch, even two in the same tick.
uint32_t ClockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  uint64_t x = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  x ^= static_cast<uint64_t>(getpid()) << 32;
  // splitmix64's finaliser, so nearby times give unrelated seeds.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return static_cast<uint32_t>(x ^ (x >> 32));
}

bool PrepareScreenshotDir(const std::string& dir) {
  if (dir.empty()) return true;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    std::cerr << "gapstride: cannot create the screenshot folder \"" << dir << "\": " << ec.message() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(args);
  if (!parsed.ok()) {
    std::cerr << "gapstride: " << parsed.error << '\n' << UsageLine() << '\n';
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << HelpText();
    return 0;
  }

  // Declared before the engine, so the folder goes only after the store has closed.
  ThrowawayDataDir throwaway;
  if (!o.dataDir.empty()) {
    Gs::Application::SetDataDirOverride(fs::absolute(o.dataDir).string());
  } else if (!o.dumpPrefs && !o.reports && (o.headless || o.autoplay || !o.script.empty())) {
    std::string error;
    if (!throwaway.Create(&error)) {
      std::cerr << "gapstride: " << error << '\n';
      return 1;
    }
    Gs::Application::SetDataDirOverride(throwaway.path());
    std::cerr << "gapstride: no --data-dir, so this run keeps its progress in " << throwaway.path()
              << " (removed at exit; the player's own save is not touched)\n";
  }
  if (!o.lang.empty()) Gs::Application::SetSystemLanguageOverride(LanguageFor(o.lang));
  if (o.dumpPrefs) return DumpPrefs();
  if (!o.updateFrom.empty()) return RunUpdateFrom(o.updateFrom);
  if (o.reports) return ListReports(Gs::Application::DataDirCandidate(), std::cout);
  TouchScript script;
  if (!o.script.empty()) {
    script = LoadTouchScript(o.script);
    if (!script.ok()) {
      std::cerr << "gapstride: " << script.error << '\n';
      return 2;
    }
  }
  // An unusable folder is reported by the engine in one line; the session
  // then keeps its progress in memory only.
  std::string dataFolder = Gs::Application::persistentDataPath();
  if (dataFolder.empty()) dataFolder = Gs::Application::DataDirCandidate();
  // Two games on one folder would each write their own progress over the other's.
  const Gs::DataFolderLock folderLock(dataFolder);
  if (folderLock.state() == Gs::DataFolderLock::State::Taken) {
    std::cerr << "gapstride: another gapstride";
    if (folderLock.holder()) std::cerr << " (process " << folderLock.holder() << ")";
    std::cerr << " is already running on the data folder \"" << dataFolder
              << "\"; close it first, or give this one its own folder with --data-dir\n";
    return 1;
  }
  if (!PrepareScreenshotDir(o.screenshotDir)) return 1;

  const fs::path exeDir = ExecutableDir(argv[0]);
  Gs::Engine engine(o.headless ? nullptr : std::make_unique<Gs::PausingClock>());
  const uint32_t seed = o.seed.value_or(ClockSeed());
  Gs::Random::InitState(seed);
  // A chosen seed is known already; one from the clock is told, so the run can be repeated.
  if (o.headless && !o.seed) std::cout << "seed " << seed << '\n';

  Gs::SdlAppOptions appOptions;
  appOptions.headless = o.headless;
  appOptions.width = o.width;
  appOptions.height = o.height;
  appOptions.maxAspect = kReferenceAspect;
  appOptions.audio = true;
  appOptions.logStartError = false;
  Gs::SdlApp app(engine, appOptions);
  if (!app.ok()) {
    std::cerr << "gapstride: " << app.error();
    if (!o.headless) std::cerr << "; to play without a window, run: " << (exeDir / kHeadlessHint).string();
    std::cerr << '\n';
    return 1;
  }

  Gs::GameObject* driverObject = Gs::GameObject::Create("ProgramDriver");
  Gs::Object::DontDestroyOnLoad(driverObject);
  auto* driver = driverObject->AddComponent<ProgramDriver>();
  const char* exitAtHome = std::getenv("GAPSTRIDE_EXIT_AT_HOME");
  driver->Configure(&app, {o.frames, o.screenshotDir, o.screenshotEvery, exitAtHome && *exitAtHome == '1',
                           o.headless ? std::optional<int64_t>(kHeadlessStartFrames) : std::nullopt});
  // Made before the session, so its clock reading opens every frame.
  FrameStats* frameStats = o.frameStats ? driverObject->AddComponent<FrameStats>() : nullptr;

  SessionOptions sessionOptions;
  sessionOptions.sceneFile = (exeDir / "scenes" / "GameScene.json").string();
  sessionOptions.autoplay = o.autoplay;
  sessionOptions.cutMode = o.mode == "cut";
  sessionOptions.readsFinishWithinFrame = o.headless;
  sessionOptions.botMiss = o.botMiss;
  sessionOptions.botSkill = o.botSkill;
  sessionOptions.botVideo = o.botVideo;
  sessionOptions.botShop = o.botShop;
  sessionOptions.botSeed = seed;
  GameSession session(sessionOptions);
  session.SetOnRunFinished([&](const RunRecord& run) {
    if (o.headless) {
      std::cout << FormatRunLine(run) << '\n';
      std::cout.flush();
    }
    if (o.runs && run.number >= *o.runs) driver->Stop();
  });
  std::string error;
  if (!session.Start(&error)) {
    // The reason is in the log line just written.
    std::cerr << "gapstride: the game could not start\n";
    return 1;
  }

  if (!o.script.empty()) {
    Gs::GameObject* player = Gs::GameObject::Create("TouchScript");
    Gs::Object::DontDestroyOnLoad(player);
    player->AddComponent<TouchScriptPlayer>()->SetScript(std::move(script.events));
  }

  if (o.headless) {
    while (!engine.IsQuitRequested()) engine.Step();
    if (const AutoPlayer* bot = session.bot()) std::cout << FormatSummaryLine(session.finished(), bot->stats()) << '\n';
  } else {
    app.Run();
  }
  if (frameStats) {
    PrintFrameStats(Summarize(frameStats->samples()), std::cout);
    PrintSlowFrames(frameStats->samples(), std::cout);
  }
  std::cout.flush();
  Gs::PlayerPrefs::Close();
  return driver->exitStatus();
}
