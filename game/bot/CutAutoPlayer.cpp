#include "game/bot/CutAutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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

CutAutoPlayer::CutAutoPlayer(CutAutoPlayerOptions options)
    : opts(options), rng(options.seed, 0xc07), human(options.skill, options.seed) {}

double CutAutoPlayer::missProbability() const { return opts.missProbability.value_or(human.Exact() ? 0.1 : 0.0); }

bool CutAutoPlayer::CanPress() const { return human.Exact() || sincePress >= HumanTiming::kMinTapGapSeconds; }

float CutAutoPlayer::Uniform() { return static_cast<float>(rng.GenerateNext()) / 4294967296.0f; }

Gs::Vector2 CutAutoPlayer::ScreenCentre(const Gs::Transform* t) { return ScreenCentreOf(t); }

void CutAutoPlayer::FingerDown(Gs::Vector2 screenPoint) {
  if (finger.Down(screenPoint)) sincePress = 0;
}

void CutAutoPlayer::FingerUp() {
  finger.Up();
  holding = false;
}

void CutAutoPlayer::Tap(Gs::Vector2 screenPoint) {
  if (finger.Tap(screenPoint, kTapSeconds)) sincePress = 0;
}

void CutAutoPlayer::OnDisable() {
  // A bot that stops lifts its finger, so the next touch starts clean.
  if (finger.IsDown()) FingerUp();
}

void CutAutoPlayer::LateUpdate() {
  const float dt = Gs::Time::deltaTime();
  sincePress += dt;
  if (finger.IsDown() && !holding) {
    finger.CountDownTap(dt);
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
  const float dt = Gs::Time::deltaTime();
  if (p.state != State::Grow) {
    if (holding) FingerUp();
    stageSeen = false;
    return;
  }
  if (!holding) {
    if (!human.Exact()) {
      // The stage has come to rest: a person takes it in before acting.
      if (!stageSeen) {
        stageSeen = true;
        reactionLeft = human.ReactionSeconds();
      }
      reactionLeft -= dt;
      if (reactionLeft > 0 || !CanPress()) return;
    }
    PlanSwing(cut);
    if (!human.Exact()) liftAt = PlanLift(cut);
    FingerDown(ScreenCentre(cut.transform()));
    holding = true;
    heldFor = 0;
    return;
  }
  heldFor += dt;
  // The lift is dispatched before the next frame's growth: the swing judges this length.
  const bool due = human.Exact() ? p.stickLength >= low && p.stickLength <= high : heldFor + dt / 2 >= liftAt;
  const bool outOfPatience = heldFor > kPatienceCycles * 2 * std::max(p.oneWayGrowTime, 0.1f);
  if (due || outOfPatience) {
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
  if (Uniform() < missProbability()) {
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

float CutAutoPlayer::PlanLift(const CutModePlayView& cut) {
  const CutModePlayView::RunProbe p = cut.Probe();
  const float dt = std::max(Gs::Time::deltaTime(), 1e-4f);
  // The middle of the window, as the eye measures it from the hand.
  const float middle = (low + high) / 2;
  const float target = middle + human.LengthJudgementError(middle);
  // The stick frame by frame from now, as the view grows it; the lift queued
  // in frame k's late update judges that frame's length. The first pass
  // through the target is taken, or, if the wave never gets there, the
  // frame nearest it within two of its cycles.
  float t = p.nowGrowTime;
  float length = p.stickLength;
  float previous = length;
  int best = 1;
  float bestOff = 1e30f;
  const int frames = std::min(100000, static_cast<int>(4 * std::max(p.oneWayGrowTime, 0.1f) / dt) + 2);
  for (int k = 1; k <= frames; ++k) {
    if (auto grown = CutRules::GrowStep(t, p.oneWayGrowTime, dt, p.minStickLength)) length = *grown;
    if (k > 1 && (previous - target) * (length - target) <= 0) {
      best = std::abs(previous - target) < std::abs(length - target) ? k - 1 : k;
      break;
    }
    if (std::abs(length - target) < bestOff) {
      bestOff = std::abs(length - target);
      best = k;
    }
    previous = length;
  }
  return std::max(0.0f, static_cast<float>(best) * dt + human.TimingErrorSeconds());
}

void CutAutoPlayer::HandleFail(FailView& fail) {
  const FailScreenBot::Step step = failBot.Update(fail, opts.takeVideo, Gs::Time::deltaTime());
  if (step.tap == FailScreenBot::Tap::None) return;
  Tap(step.at);
  ++(step.tap == FailScreenBot::Tap::Video ? counts.videoTaps : counts.restartTaps);
}
