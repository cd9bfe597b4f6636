#include "web/WebPageBridge.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/ProgramDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlApp.h"
#include "engine/time/Time.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/FailView.h"
#include "game/classic/GuideView.h"
#include "game/classic/PlayView.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/SaveDataDef.h"
#include "helper/store/UserFileData.h"
#include "sdk/desktop/PrivacyMenuOverlay.h"
#include "sdk/desktop/RewardedVideoOverlay.h"

namespace GapstrideWeb {

namespace {

// An error logged before the home screen gets this long (frames) for the
// home screen to come up anyway before the page says the game cannot start.
constexpr int64_t kStartUpGraceFrames = 90;

void TellPageState(const std::string& state) {
  EM_ASM({ if (window.gapstridePage) window.gapstridePage.state(UTF8ToString($0)); }, state.c_str());
}

#if GAPSTRIDE_WEB_TEST_HOOK
// The centre of `button` in CSS pixels from the canvas's top left.
nlohmann::json CssCentre(const Gs::SdlApp& app, const Gs::GameObject& button) {
  const Gs::Transform* t = button.transform();
  const Gs::Vector2 centre = t->TransformPoint(t->rect().center());
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double outW = std::max(1, app.outputWidth()), outH = std::max(1, app.outputHeight());
  const double barX = (outW - app.width()) / 2.0;
  return {{"x", (barX + static_cast<double>(centre.x)) / outW * cssW},
          {"y", (app.height() - static_cast<double>(centre.y)) / outH * cssH}};
}

// The press, in ms from the first frame of growth at 60 frames a second,
// that grows the stick to the next platform's centre; 0 when no stick can
// be grown now.
double HoldForCentre(const PlayView::RunProbe& p) {
  if (!p.inPlayState || p.state != PlayView::PlayViewCharacterState::Wait || !p.nextPlatformActive) return 0;
  const ClassicRules::Platform current{p.currentPlatformX, p.currentPlatformWidth};
  const ClassicRules::Platform next{p.nextPlatformX, p.nextPlatformWidth};
  const float target = std::min(ClassicRules::DistanceToCentre(current, next), p.maxStickLength);
  const float dt = 1.0f / 60.0f;
  float t = dt;
  float length = ClassicRules::GrownStickLength(p.score, t, 0, dt, p.maxStickLength);
  for (int frame = 0; frame < 10000 && length < target; ++frame) {
    t += dt;
    length = ClassicRules::GrownStickLength(p.score, t, length, dt, p.maxStickLength);
  }
  return static_cast<double>(t) * 1000.0;
}
#endif

}  // namespace

void WebPageBridge::ReportFault(const std::string& title, const std::string& message) {
  EM_ASM({ if (window.gapstridePage) window.gapstridePage.fault(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(),
         message.c_str());
}

void WebPageBridge::Awake() {
  logHandler = Gs::Debug::AddHandler(
      [this](const std::string& message, const std::string&, Gs::LogType type) {
        if (homeReached || !firstError.empty()) return;
        if (type == Gs::LogType::Error || type == Gs::LogType::Exception) firstError = message;
      },
      false);
}

void WebPageBridge::OnDestroy() { Gs::Debug::RemoveHandler(logHandler); }

std::string WebPageBridge::CurrentState() const {
  if (!homeReached) return "loading";
  if (const FailView* fail = Gs::Object::FindObjectOfType<FailView>(); fail && fail->gameObject()->activeInHierarchy()) {
    return "failed";
  }
  const auto window = GameGlobalModel::Instance()->GetNowMainWindowState();
  return window == GameGlobalModel::WindowState::MainHome ? "home" : "playing";
}

void WebPageBridge::WatchStartUp() {
  if (homeReached) return;
  if (GapstrideApp::HomeIsUp()) {
    homeReached = true;
    return;
  }
  if (firstError.empty() || faultShown) return;
  if (++framesSinceError < kStartUpGraceFrames) return;
  faultShown = true;
  ReportFault("The game could not start", firstError);
}

void WebPageBridge::LateUpdate() {
  WatchStartUp();
  const std::string state = CurrentState();
  if (state != shownState) {
    shownState = state;
    TellPageState(state);
  }
  PublishTestHook(state);
}

void WebPageBridge::PublishTestHook(const std::string& state) const {
#if GAPSTRIDE_WEB_TEST_HOOK
  nlohmann::json hook = {{"state", state}};
  // The tutorial of a first run covers the run: its play button is the one
  // to press then, once it can close it.
  const GuideView* guide = Gs::Object::FindObjectOfType<GuideView>();
  const Gs::GameObject* play = nullptr;
  if (guide) {
    if (guide->CanClose()) play = guide->PlayButton();
  } else if (homeReached && state == "home") {
    play = Gs::GameObject::Find("HomeView/PlayBtn");
  }
  nlohmann::json buttons = nlohmann::json::object();
  const auto addButton = [&](const char* name, const Gs::GameObject* button) {
    if (app && button && button->activeInHierarchy()) buttons[name] = CssCentre(*app, *button);
  };
  addButton("play", play);
  if (homeReached) {
    addButton("privacy", Gs::GameObject::Find("HomeView/PrivacyBtn"));
    addButton("video", Gs::GameObject::Find("FailView/NeedHideRoot/WatchVideoBtn"));
  }
  hook["buttons"] = buttons;

  hook["score"] = 0;
  hook["holdMs"] = 0;
  if (const PlayView* view = Gs::Object::FindObjectOfType<PlayView>()) {
    const PlayView::RunProbe p = view->Probe();
    hook["score"] = p.score;
    if (!guide) hook["holdMs"] = HoldForCentre(p);
    // The stick now, and the length that lands on the next platform's centre, give or take `slack`.
    hook["stick"] = p.stickLength;
    hook["aim"] = ClassicRules::DistanceToCentre({p.currentPlatformX, p.currentPlatformWidth},
                                                 {p.nextPlatformX, p.nextPlatformWidth});
    hook["slack"] = p.nextPlatformWidth / 2;
  }
  hook["best"] = 0;
  if (homeReached && VoGameFrameworkHelper::UserFileData::HasInstance()) {
    hook["best"] = VoGameFrameworkHelper::UserFileData::Instance()->GetIntForKey(SaveDataDef::BestScoreCount);
  }
  hook["time"] = Gs::Time::unscaledTime();  // the game's clock, which stops while the page is hidden
  hook["cherries"] = homeReached ? GameGlobalModel::Instance()->GetCherryCount() : 0;
  // The SDK's screens drawn over the game.
  hook["overlay"] = Gs::Object::FindObjectOfType<RewardedVideoOverlay>()  ? "video"
                    : Gs::Object::FindObjectOfType<PrivacyMenuOverlay>() ? "privacy"
                                                                          : "";
  const std::string text = hook.dump();
  EM_ASM({ if (window.gapstridePage) window.gapstridePage.testHook(UTF8ToString($0)); }, text.c_str());
#else
  (void)state;
#endif
}

}  // namespace GapstrideWeb
