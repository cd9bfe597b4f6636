#include "app/ProgramDriver.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/GameGlobalModel.h"
#include "engine/sdl/SdlApp.h"

namespace GapstrideApp {

void ProgramDriver::Configure(Gs::SdlApp* sdlApp, Settings driverSettings) {
  app = sdlApp;
  settings = std::move(driverSettings);
}

void ProgramDriver::Stop() {
  if (Gs::Engine* engine = Gs::Engine::Current()) engine->Quit();
}

void ProgramDriver::Update() {
  ++framesSeen;
  if (app && settings.screenshotEvery > 0 && !settings.screenshotDir.empty() &&
      framesSeen % settings.screenshotEvery == 0) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(framesSeen));
    app->RequestScreenshot((std::filesystem::path(settings.screenshotDir) / name).string());
    ++shotsWritten;
  }
  if (settings.frames && framesSeen >= *settings.frames) Stop();
}

}  // namespace GapstrideApp

namespace GapstrideApp {

// The home screen is up once start-up has built the views and the loading
// screen is gone; this frame is the first that shows it.
void ProgramDriver::LateUpdate() {
  if (homeSeen || (!settings.exitAtHome && !settings.homeDeadlineFrames)) return;
  Gs::GameObject* canvas = Gs::GameObject::FindWithTag("MainCanvas");
  const bool homeUp = GameGlobalModel::HasInstance() && GameGlobalModel::Instance()->GetMainUIRoot() && canvas &&
                      !canvas->transform()->Find("LoadWindow");
  if (!homeUp) {
    if (settings.homeDeadlineFrames && framesSeen >= *settings.homeDeadlineFrames) {
      std::fprintf(stderr, "gapstride: the content did not load within %lld frames (the lines above say why)\n",
                   static_cast<long long>(*settings.homeDeadlineFrames));
      status = 1;
      Stop();
    }
    return;
  }
  homeSeen = true;
  if (!settings.exitAtHome) return;
  if (app) app->RenderFrame();
  std::printf("home-frame %lld\n", static_cast<long long>(framesSeen));
  std::fflush(stdout);
  Stop();
}

}  // namespace GapstrideApp
