#include "app/ProgramDriver.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/GameGlobalModel.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"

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

namespace {

// The home screen is up once start-up has made the main UI root and the
// loading screen is gone.
bool HomeIsUp() {
  if (!GameGlobalModel::HasInstance() || !GameGlobalModel::Instance()->GetMainUIRoot()) return false;
  Gs::GameObject* canvas = Gs::GameObject::FindWithTag("MainCanvas");
  return canvas && !canvas->transform()->Find("LoadWindow");
}

// Every full-screen view was built: without the play view, say, the home
// screen shows but no run can start.
bool ViewsBuilt() {
  Gs::Transform* root = GameGlobalModel::Instance()->GetMainUIRoot();
  for (const char* view : {"BgView", "PlayView", "HomeView"}) {
    if (!root->Find(view)) return false;
  }
  return true;
}

}  // namespace

void ProgramDriver::LateUpdate() {
  if (settings.startDeadlineFrames && !startedUp) {
    if (HomeIsUp() && ViewsBuilt()) {
      startedUp = true;
    } else if (framesSeen >= *settings.startDeadlineFrames) {
      std::fprintf(stderr, "gapstride: the game did not finish starting within %lld frames (the lines above say why)\n",
                   static_cast<long long>(*settings.startDeadlineFrames));
      status = 1;
      Stop();
      return;
    }
  }
  if (!settings.exitAtHome || homeSeen || !HomeIsUp()) return;
  homeSeen = true;
  if (app) app->RenderFrame();
  std::printf("home-frame %lld\n", static_cast<long long>(framesSeen));
  // What that frame showed, so that a peer program can decode the same images.
  if (app) {
    std::printf("home-textures");
    for (const auto& texture : app->renderer().ShownTextures()) std::printf(" %s", texture->name.c_str());
    std::printf("\n");
  }
  std::fflush(stdout);
  Stop();
}

}  // namespace GapstrideApp
