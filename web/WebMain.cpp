// The game in a browser page. The page's loader (page/runtime.js) has, before
// main runs, put the content packages under /game and the player's saved
// progress under /save (a mirror of the page's IndexedDB, or memory only
// where the browser has none). main builds the same session as the desktop
// program, on the heap since it outlives main: the browser then calls a frame
// each time it draws (SdlApp::Run returns at once), and the page stays until
// its tab closes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/random/Random.h"
#include "engine/sdl/PausingClock.h"
#include "engine/sdl/SdlApp.h"
#include "web/WebPageBridge.h"

namespace {

constexpr const char* kContentFolder = "/game";
constexpr const char* kSaveFolder = "/save";
// The reference screen's shape: a wider page shows it between bars.
constexpr float kReferenceAspect = 1125.0f / 2436.0f;

struct WebGame {
  std::unique_ptr<Gs::Engine> engine;
  std::unique_ptr<Gs::SdlApp> app;
  std::unique_ptr<GapstrideApp::GameSession> session;
};

uint32_t ClockSeed() {
  uint64_t x = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  x ^= static_cast<uint64_t>(emscripten_random() * 4294967296.0) << 21;
  // splitmix64's finaliser, so nearby times give unrelated seeds.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return static_cast<uint32_t>(x ^ (x >> 32));
}

}  // namespace

int main() {
  using GapstrideWeb::WebPageBridge;
  Gs::Application::SetDataDirOverride(kSaveFolder);
  auto* game = new WebGame;  // lives as long as the page
  game->engine = std::make_unique<Gs::Engine>(std::make_unique<Gs::PausingClock>());
  Gs::Random::InitState(ClockSeed());

  // The page sizes the canvas; the window takes that size, and SDL keeps it
  // in step with the page (backing pixels at the screen's density).
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  Gs::SdlAppOptions appOptions;
  appOptions.width = cssW > 0 ? static_cast<int>(cssW) : 390;
  appOptions.height = cssH > 0 ? static_cast<int>(cssH) : 844;
  appOptions.maxAspect = kReferenceAspect;
  appOptions.minWidth = 1;
  appOptions.minHeight = 1;
  appOptions.audio = true;
  appOptions.logStartError = false;
  game->app = std::make_unique<Gs::SdlApp>(*game->engine, appOptions);
  if (!game->app->ok()) {
    WebPageBridge::ReportFault("The game could not open its screen", game->app->error());
    return 1;
  }

  Gs::GameObject* bridgeObject = Gs::GameObject::Create("WebPageBridge");
  Gs::Object::DontDestroyOnLoad(bridgeObject);
  bridgeObject->AddComponent<WebPageBridge>()->Configure(game->app.get());

  GapstrideApp::SessionOptions sessionOptions;
  sessionOptions.sceneFile = std::string(kContentFolder) + "/scenes/GameScene.json";
  sessionOptions.contentRoot = std::string(kContentFolder) + "/ab_local";
  game->session = std::make_unique<GapstrideApp::GameSession>(sessionOptions);
  std::string error;
  if (!game->session->Start(&error)) {
    WebPageBridge::ReportFault("The game could not start", error.empty() ? "its scene could not be built" : error);
    return 1;
  }
  game->app->Run();
  return 0;
}
