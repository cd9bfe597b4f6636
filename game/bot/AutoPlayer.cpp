#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/time/Time.h"
#include "game/bot/MenuBot.h"
#include "game/classic/FailView.h"
#include "game/classic/FailViewModel.h"
#include "game/classic/PlayView.h"
#include "game/core/GameGlobalModel.h"

using State = PlayView::PlayViewCharacterState;

namespace {

constexpr float kWalkSpeed = PlayView::moveSpeed;
// How far past the platform's edges an aimed miss lands, at least and at most more.
constexpr float kMissMargin = 25;
constexpr float kMissSpread = 60;

bool ActiveInHierarchy(const Gs::GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace

AutoPlayer::AutoPlayer(AutoPlayerOptions options) : opts(options), rng(options.seed, 0x0b07) {}

float AutoPlayer::Uniform() { return static_cast<float>(rng.GenerateNext()) / 4294967296.0f; }

Gs::Vector2 AutoPlayer::ScreenCentre(const Gs::Transform* t) {
  // World space is window pixels, y up: the rect's centre there is where a finger touches it.
  return t->TransformPoint(t->rect().center());
}

void AutoPlayer::FingerDown(Gs::Vector2 screenPoint) {
  Gs::EventSystem* events = Gs::EventSystem::current();
  if (!events) return;
  events->queue().TouchDown(kFingerId, screenPoint);
  fingerDown = true;
  fingerAt = screenPoint;
}

void AutoPlayer::FingerUp() {
  if (Gs::EventSystem* events = Gs::EventSystem::current()) events->queue().TouchUp(kFingerId, fingerAt);
  fingerDown = false;
  holdingStick = false;
  tapLeft = 0;
}

void AutoPlayer::Tap(Gs::Vector2 screenPoint) {
  FingerDown(screenPoint);
  tapLeft = kTapSeconds;
}

void AutoPlayer::LateUpdate() {
  const float dt = Gs::Time::deltaTime();
  // A finger that is down first finishes what it is doing.
  if (fingerDown && !holdingStick) {
    tapLeft -= dt;
    if (tapLeft <= 0) FingerUp();
    return;
  }
  // Before start-up has made the game model there is nothing to play.
  if (!GameGlobalModel::HasInstance()) return;
  if (!playView) playView = Gs::Object::FindObjectOfType<PlayView>();

  if (holdingStick) {
    if (PlayView* play = playView.Get()) {
      DecideRelease(*play);
    } else {
      FingerUp();
    }
    return;
  }
  if (MenuBot::Busy()) return;

  FailView* fail = Gs::Object::FindObjectOfType<FailView>();
  if (fail) {
    HandleFail(*fail);
    return;
  }
  failView.Reset();

  switch (GameGlobalModel::Instance()->GetNowMainWindowState()) {
    case GameGlobalModel::WindowState::MainHome:
      HandleHome();
      break;
    case GameGlobalModel::WindowState::Play:
      homeSeen = 0;
      if (PlayView* play = playView.Get()) HandleRun(*play);
      break;
    case GameGlobalModel::WindowState::PlayCutMode:
      homeSeen = 0;
      break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Home
// ---------------------------------------------------------------------------

void AutoPlayer::HandleHome() {
  Gs::GameObject* home = Gs::GameObject::Find("HomeView");
  Gs::Transform* button = home ? home->transform()->Find("PlayBtn") : nullptr;
  if (!button || !ActiveInHierarchy(button->gameObject())) {
    homeSeen = 0;
    return;
  }
  homeSeen += Gs::Time::deltaTime();
  if (homeSeen < kHomeSettleSeconds) return;
  homeSeen = 0;
  Tap(ScreenCentre(button));
  ++counts.playTaps;
}

// ---------------------------------------------------------------------------
// [SECTION] The run
// ---------------------------------------------------------------------------

void AutoPlayer::HandleRun(PlayView& play) {
  const PlayView::RunProbe probe = play.Probe();
  if (!probe.inPlayState) {
    waitSeen = 0;
    return;
  }
  if (probe.state == State::Wait) {
    // The new platform slides in for 0.2 s; a player looks before pressing.
    waitSeen += Gs::Time::deltaTime();
    if (waitSeen >= thinkSeconds) StartStick(play);
    return;
  }
  waitSeen = 0;
  if (probe.state == State::Move) HandleWalk(play);
}

void AutoPlayer::StartStick(PlayView& play) {
  const PlayView::RunProbe p = play.Probe();
  const float curRight = p.currentPlatformX + p.currentPlatformWidth / 2;
  const float nearEdge = p.nextPlatformX - p.nextPlatformWidth / 2 - curRight;
  const float farEdge = p.nextPlatformX + p.nextPlatformWidth / 2 - curRight;
  stickTarget = p.nextPlatformX - curRight;
  if (Uniform() < opts.missProbability) {
    ++counts.aimedMisses;
    const float shortOne = nearEdge - kMissMargin - Uniform() * kMissSpread;
    // A stick starts at its base length, so a short miss needs room below the gap.
    const bool canFallShort = shortOne > PlayView::baseLength + kMissMargin;
    if (canFallShort && Uniform() < 0.5f) {
      stickTarget = shortOne;
    } else {
      stickTarget = farEdge + kMissMargin + Uniform() * kMissSpread;
    }
  }
  stickTarget = std::min(stickTarget, p.maxStickLength);
  waitSeen = 0;
  thinkSeconds = 0.3f + 0.3f * Uniform();
  flippedThisWalk = false;
  cameUpThisWalk = false;
  FingerDown(ScreenCentre(play.transform()));
  holdingStick = true;
  ++counts.sticks;
}

void AutoPlayer::DecideRelease(PlayView& play) {
  const PlayView::RunProbe p = play.Probe();
  if (p.state == State::Wait) return;  // the press is dispatched next frame
  if (p.state != State::Grow) {
    FingerUp();
    return;
  }
  // The stick grows once more each frame the finger stays down; lift it in
  // the frame that leaves the stick closest to the target.
  const float dt = Gs::Time::deltaTime();
  const float now = p.stickLength;
  float next;
  if (p.score < PlayView::kHardBandFromScore) {
    next = (p.pressTime + dt) * PlayView::stickAddSpeed1 + PlayView::baseLength;
  } else {
    const float from = std::max(now, PlayView::baseLength);
    const float speed = from < 300 ? PlayView::stickAddSpeed2 : (from < 600 ? PlayView::stickAddSpeed1 : PlayView::stickAddSpeed3);
    next = from + dt * speed;
  }
  next = std::min(next, p.maxStickLength);
  if (now >= p.maxStickLength || std::abs(now - stickTarget) <= std::abs(next - stickTarget)) {
    const float curRight = p.currentPlatformX + p.currentPlatformWidth / 2;
    expectLanding = p.nextPlatformX - p.nextPlatformWidth / 2 - curRight <= now &&
                    now <= p.nextPlatformX + p.nextPlatformWidth / 2 - curRight;
    FingerUp();
  }
}

void AutoPlayer::HandleWalk(PlayView& play) {
  const PlayView::RunProbe p = play.Probe();
  if (!p.canCreateCherry || p.alreadyInNextPlatform) return;
  const float step = kWalkSpeed * Gs::Time::deltaTime();
  // The finger's next touch lands a frame from now and lifts kTapSeconds later.
  const float reach = step * 2 + kWalkSpeed * kTapSeconds;
  const float danger = p.minDistance + p.currentPlatformWidth / 2 - PlayView::kArrivalMargin;
  if (p.heroUpsideDown) {
    if (!cameUpThisWalk && (p.cherryPending || p.heroX + reach + step >= danger)) {
      cameUpThisWalk = true;
      Tap(ScreenCentre(play.transform()));
      ++counts.flips;
    }
    return;
  }
  if (flippedThisWalk || !expectLanding || !p.cherryShown || p.cherryPending) return;
  const float curRight = p.currentPlatformX + p.currentPlatformWidth / 2;
  const float reachStart = p.cherryMinX - PlayView::kCherryReach;
  // Over the edge, or sooner when the cherry lies close to it; and only with
  // room to come up again before the next platform.
  if (p.heroX + reach >= std::min(curRight, reachStart) && p.cherryMaxX + PlayView::kCherryReach < danger) {
    flippedThisWalk = true;
    Tap(ScreenCentre(play.transform()));
    ++counts.flips;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The fail screen
// ---------------------------------------------------------------------------

void AutoPlayer::HandleFail(FailView& fail) {
  if (failView.Get() != &fail) {
    failView = &fail;
    failSeen = 0;
    videoWait = 0;
    videoTapped = false;
    restartTapped = false;
  }
  const float dt = Gs::Time::deltaTime();
  failSeen += dt;
  if (failSeen < kFailReadSeconds || fail.IsBusy() || restartTapped) return;
  Gs::GameObject* video = fail.WatchVideoButton();
  if (opts.takeVideo && !videoTapped && ActiveInHierarchy(video)) {
    videoTapped = true;
    videoWait = 0;
    Tap(ScreenCentre(video->transform()));
    ++counts.videoTaps;
    return;
  }
  if (videoTapped && !fail.RewardShown()) {
    // The video covers the screen; its reward comes back when it ends, and
    // the screen then plays its reward before the bot goes on. A video
    // closed without a reward lets it restart at once.
    videoWait += dt;
    const FailViewModel* model = fail.ViewModel().get();
    const bool pending = videoWait < kVideoSettleSeconds || (model && (model->VideoShowing() || model->RewardGranted()));
    if (pending && videoWait < kVideoPatienceSeconds) return;
  }
  if (Gs::GameObject* restart = fail.RestartButton(); ActiveInHierarchy(restart)) {
    restartTapped = true;
    Tap(ScreenCentre(restart->transform()));
    ++counts.restartTaps;
  }
}
