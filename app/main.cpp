// gapstride: the game. A window by default; --headless runs without one at a
// fixed 1/60 s of game time per frame, as fast as the machine allows.
// `gapstride --help` prints the flags.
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
#include "game/bot/AutoPlayer.h"
#include "app/TouchScript.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/random/Random.h"
#include "engine/sdl/PausingClock.h"
#include "engine/sdl/SdlApp.h"

namespace {

using namespace GapstrideApp;
namespace fs = std::filesystem;

constexpr const char* kHeadlessHint = "gapstride --headless --autoplay --runs 5";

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

int DumpPrefs() {
  if (Gs::Application::persistentDataPath().empty()) return 1;  // the engine has said why, in one line
  DumpPreferences(Gs::PlayerPrefs::Store(), std::cout);
  return 0;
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
    std::cout << UsageLine() << '\n';
    return 0;
  }

  if (!o.dataDir.empty()) Gs::Application::SetDataDirOverride(fs::absolute(o.dataDir).string());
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
  (void)Gs::Application::persistentDataPath();
  if (!PrepareScreenshotDir(o.screenshotDir)) return 1;

  const fs::path exeDir = ExecutableDir(argv[0]);
  Gs::Engine engine(o.headless ? nullptr : std::make_unique<Gs::PausingClock>());
  if (o.seed) Gs::Random::InitState(*o.seed);

  Gs::SdlAppOptions appOptions;
  appOptions.headless = o.headless;
  Gs::SdlApp app(engine, appOptions);
  if (!app.ok()) {
    std::cerr << "gapstride: no display could be opened (see the line above); to play without one, run: "
              << (exeDir / kHeadlessHint).string() << '\n';
    return 1;
  }

  Gs::GameObject* driverObject = Gs::GameObject::Create("ProgramDriver");
  Gs::Object::DontDestroyOnLoad(driverObject);
  auto* driver = driverObject->AddComponent<ProgramDriver>();
  const char* exitAtHome = std::getenv("GAPSTRIDE_EXIT_AT_HOME");
  driver->Configure(&app, {o.frames, o.screenshotDir, o.screenshotEvery, exitAtHome && *exitAtHome == '1'});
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
  sessionOptions.botSeed = o.seed.value_or(1);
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
    std::cerr << "gapstride: " << error << '\n';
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
  if (frameStats) PrintFrameStats(Summarize(frameStats->samples()), std::cout);
  return 0;
}
