#include "game/bot/CutAutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/time/Time.h"
#include "game/bot/FailScreenBot.h"
#include "game/classic/FailView.h"
#include "game/core/GameGlobalModel.h"
#include "game/cut/CutModePlayView.h"
#include "game/cut/CutRules.h"
#include "game/cut/SlashGuideView.h"

using State = CutModePlayView::PlayViewCharacterState;

namespace {

bool ActiveInHierarchy(const Gs::GameObject* go) { return go && go->activeInHierarchy(); }

// The stick length that just reaches the melon.
float ReachOf(const CutModePlayView::MelonProbe& m, Gs::Vector2 hand) {
  const Gs::Vector2 d = m.centre - hand;
  return std::sqrt(d.x * d.x + d.y * d.y) - m.radius;
}

}  // namespace

CutAutoPlayer::CutAutoPlayer(CutAutoPlayerOptions options) : opts(options), rng(options.seed, 0xc07) {}

float CutAutoPlayer::Uniform() { return static_cast<float>(rng.GenerateNext()) / 4294967296.0f; }

Gs::Vector2 CutAutoPlayer::ScreenCentre(const Gs::Transform* t) { return t->TransformPoint(t->rect().center()); }

void CutAutoPlayer::FingerDown(Gs::Vector2 screenPoint) {
  Gs::EventSystem* events = Gs::EventSystem::current();
  if (!events) return;
  events->queue().TouchDown(kFingerId, screenPoint);
  fingerDown = true;
  fingerAt = screenPoint;
}

void CutAutoPlayer::FingerUp() {
  if (Gs::EventSystem* events = Gs::EventSystem::current()) events->queue().TouchUp(kFingerId, fingerAt);
  fingerDown = false;
  holding = false;
  tapLeft = 0;
}

void CutAutoPlayer::Tap(Gs::Vector2 screenPoint) {
  FingerDown(screenPoint);
  tapLeft = kTapSeconds;
}

void CutAutoPlayer::OnDisable() {
  // A bot that stops lifts its finger, so the next touch starts clean.
  if (fingerDown) FingerUp();
}

void CutAutoPlayer::LateUpdate() {
  const float dt = Gs::Time::deltaTime();
  if (fingerDown && !holding) {
    tapLeft -= dt;
    if (tapLeft <= 0) FingerUp();
    return;
  }
  if (!GameGlobalModel::HasInstance()) return;

  if (FailView* fail = Gs::Object::FindObjectOfType<FailView>()) {
    if (holding) FingerUp();
    HandleFail(*fail);
    return;
  }
  failBot.Forget();

  if (SlashGuideView* guide = Gs::Object::FindObjectOfType<SlashGuideView>()) {
    if (holding) FingerUp();
    guideSeen = guide->CanClose() ? guideSeen + dt : 0;
    if (guideSeen >= kGuideSettleSeconds && ActiveInHierarchy(guide->PlayButton())) {
      guideSeen = 0;
      Tap(ScreenCentre(guide->PlayButton()->transform()));
      ++counts.guideTaps;
    }
    return;
  }

  switch (GameGlobalModel::Instance()->GetNowMainWindowState()) {
    case GameGlobalModel::WindowState::MainHome:
      if (holding) FingerUp();
      HandleHome();
      break;
    case GameGlobalModel::WindowState::PlayCutMode:
      homeSeen = 0;
      if (CutModePlayView* cut = Gs::Object::FindObjectOfType<CutModePlayView>()) HandleRun(*cut);
      break;
    case GameGlobalModel::WindowState::Play:
      if (holding) FingerUp();
      homeSeen = 0;
      break;
  }
}

void CutAutoPlayer::HandleHome() {
  Gs::GameObject* home = Gs::GameObject::Find("HomeView");
  Gs::Transform* button = home ? home->transform()->Find("SlashBtn") : nullptr;
  if (!button || !ActiveInHierarchy(button->gameObject())) {
    homeSeen = 0;
    return;
  }
  homeSeen += Gs::Time::deltaTime();
  if (homeSeen < kHomeSettleSeconds) return;
  homeSeen = 0;
  Tap(ScreenCentre(button));
  ++counts.slashTaps;
}

void CutAutoPlayer::HandleRun(CutModePlayView& cut) {
  const CutModePlayView::RunProbe p = cut.Probe();
  if (p.state != State::Grow) {
    if (holding) FingerUp();
    return;
  }
  if (!holding) {
    PlanSwing(cut);
    FingerDown(ScreenCentre(cut.transform()));
    holding = true;
    heldFor = 0;
    return;
  }
  heldFor += Gs::Time::deltaTime();
  // The lift is dispatched before the next frame's growth: the swing judges this length.
  const bool inWindow = p.stickLength >= low && p.stickLength <= high;
  const bool outOfPatience = heldFor > kPatienceCycles * 2 * std::max(p.oneWayGrowTime, 0.1f);
  if (inWindow || outOfPatience) {
    FingerUp();
    ++counts.swings;
  }
}

void CutAutoPlayer::PlanSwing(CutModePlayView& cut) {
  const CutModePlayView::RunProbe p = cut.Probe();
  const float reach = CutRules::PlatformReach(p.nextPlatformX, p.nextPlatformHeight, p.hand);
  float need = p.minStickLength;
  for (const auto& m : p.melons) {
    if (m.occupied) need = std::max(need, ReachOf(m, p.hand));
  }
  // The longest stick the wave reaches, give or take a frame's growth.
  const float longest = p.maxStickLength;
  low = need + kAimMargin;
  high = reach - kAimMargin;
  if (low > high) {
    // No length clears this stage: swing at the melons and take the failure.
    low = need;
    high = longest;
  }
  if (Uniform() < opts.missProbability) {
    ++counts.aimedMisses;
    const bool canBeShort = need - kMissMargin > p.minStickLength + kAimMargin;
    const bool canBeLong = reach + kMissMargin < longest - kAimMargin;
    if (canBeShort && (!canBeLong || Uniform() < 0.5f)) {
      low = p.minStickLength;
      high = need - kMissMargin;
    } else if (canBeLong) {
      low = reach + kMissMargin;
      high = longest;
    }
  }
}

void CutAutoPlayer::HandleFail(FailView& fail) {
  const FailScreenBot::Step step = failBot.Update(fail, opts.takeVideo, Gs::Time::deltaTime());
  if (step.tap == FailScreenBot::Tap::None) return;
  Tap(step.at);
  ++(step.tap == FailScreenBot::Tap::Video ? counts.videoTaps : counts.restartTaps);
}
