#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/bot/FailScreenBot.h"
#include "game/classic/ClassicRules.h"
#include "game/bot/MenuBot.h"
#include "game/classic/FailView.h"
#include "game/classic/PlayView.h"
#include "game/core/GameGlobalModel.h"

using State = PlayView::PlayViewCharacterState;

namespace {

constexpr float kWalkSpeed = PlayView::moveSpeed;
// How far past the platform's edges an aimed miss lands, at least and at most more.
constexpr float kMissMargin = 25;
constexpr float kMissSpread = 60;

bool ActiveInHierarchy(const Gs::GameObject* go) { return go && go->activeInHierarchy(); }

// A person's flips: the hero's figure (about 33 units either side of its
// anchor at play scale) clears its platform's edge, and the
// point aimed at lies a little further on.
constexpr float kLeavePlatformMargin = 40;
constexpr float kFlipAimPastEdge = 15;
// How far before the next platform's zone a person means to be upright again.
constexpr float kComeUpBeforeZone = 30;

ClassicRules::Platform Current(const PlayView::RunProbe& p) { return {p.currentPlatformX, p.currentPlatformWidth}; }
ClassicRules::Platform Next(const PlayView::RunProbe& p) { return {p.nextPlatformX, p.nextPlatformWidth}; }

}  // namespace

AutoPlayer::AutoPlayer(AutoPlayerOptions options)
    : opts(options), rng(options.seed, 0x0b07), human(options.skill, options.seed) {}

double AutoPlayer::missProbability() const { return opts.missProbability.value_or(human.Exact() ? 0.1 : 0.0); }

bool AutoPlayer::CanPress() const { return human.Exact() || sincePress >= HumanTiming::kMinTapGapSeconds; }

float AutoPlayer::Uniform() { return static_cast<float>(rng.GenerateNext()) / 4294967296.0f; }

Gs::Vector2 AutoPlayer::ScreenCentre(const Gs::Transform* t) { return ScreenCentreOf(t); }

void AutoPlayer::FingerDown(Gs::Vector2 screenPoint) {
  if (finger.Down(screenPoint)) sincePress = 0;
}

void AutoPlayer::FingerUp() {
  finger.Up();
  holdingStick = false;
}

void AutoPlayer::Tap(Gs::Vector2 screenPoint) {
  if (finger.Tap(screenPoint, kTapSeconds)) sincePress = 0;
}

void AutoPlayer::LateUpdate() {
  const float dt = Gs::Time::deltaTime();
  sincePress += dt;
  TrackRun();
  // A finger that is down first finishes what it is doing.
  if (finger.IsDown() && !holdingStick) {
    finger.CountDownTap(dt);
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
  failBot.Forget();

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

void AutoPlayer::TrackRun() {
  if (!GameGlobalModel::HasInstance()) return;
  const int cherryCount = GameGlobalModel::Instance()->GetCherryCount();
  const PlayView* play = playView.Get();
  const int score = play ? play->Probe().score : 0;
  if (score > lastScore) {
    ++counts.crossings;
    if (score - lastScore == 2) ++counts.perfects;
    // A crossing credits a pending cherry at once, one at a time.
    if (lastCherryCount >= 0 && cherryCount == lastCherryCount + 1) ++counts.cherries;
  }
  lastScore = score;
  lastCherryCount = cherryCount;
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
  if (homeSeen < kHomeSettleSeconds || !CanPress()) return;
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
    if (waitSeen >= thinkSeconds && CanPress()) StartStick(play);
    return;
  }
  waitSeen = 0;
  if (probe.state != State::Move) {
    walkPlanned = false;
    return;
  }
  if (human.Exact()) {
    HandleWalk(play);
  } else {
    HandleWalkAsPerson(play);
  }
}

void AutoPlayer::StartStick(PlayView& play) {
  const PlayView::RunProbe p = play.Probe();
  const float curRight = p.currentPlatformX + p.currentPlatformWidth / 2;
  const float nearEdge = p.nextPlatformX - p.nextPlatformWidth / 2 - curRight;
  const float farEdge = p.nextPlatformX + p.nextPlatformWidth / 2 - curRight;
  stickTarget = p.nextPlatformX - curRight;
  if (Uniform() < missProbability()) {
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
  if (!human.Exact()) {
    // The next platform comes to rest, and a person reacts to it before looking.
    thinkSeconds += human.ReactionSeconds();
    releaseAt = PlanRelease(play);
  }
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
  // the frame that leaves the stick closest to the target (a person: to the
  // planned press time).
  const float dt = Gs::Time::deltaTime();
  const float now = p.stickLength;
  const float next = ClassicRules::GrownStickLength(p.score, p.pressTime + dt, now, dt, p.maxStickLength);
  const bool lift = human.Exact() ? std::abs(now - stickTarget) <= std::abs(next - stickTarget)
                                  : p.pressTime + dt / 2 >= releaseAt;
  if (now >= p.maxStickLength || lift) {
    expectLanding = ClassicRules::JudgeLanding(Current(p), Next(p), now).success;
    FingerUp();
  }
}

float AutoPlayer::PlanRelease(const PlayView& play) {
  const PlayView::RunProbe p = play.Probe();
  const float dt = std::max(Gs::Time::deltaTime(), 1e-4f);
  // The press that the frame-exact bot would make, frame by frame from the first frame of growth.
  float t = dt;
  float length = ClassicRules::GrownStickLength(p.score, t, 0, dt, p.maxStickLength);
  for (int frame = 0; frame < 100000 && length < p.maxStickLength; ++frame) {
    const float next = ClassicRules::GrownStickLength(p.score, t + dt, length, dt, p.maxStickLength);
    if (std::abs(length - stickTarget) <= std::abs(next - stickTarget)) break;
    t += dt;
    length = next;
  }
  return std::max(0.0f, t + human.TimingErrorSeconds());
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

// A person plans a walk once it starts: whether to go for the cherry, where
// to turn over (off the platform, late or early by the drawn error) and
// where to come up at the latest; the pick-up itself is a cue to come up,
// after a reaction.
void AutoPlayer::HandleWalkAsPerson(PlayView& play) {
  const PlayView::RunProbe p = play.Probe();
  if (!p.canCreateCherry || p.alreadyInNextPlatform) return;
  const float zone = ClassicRules::ArrivalX(p.minDistance, p.currentPlatformWidth);
  if (!walkPlanned) {
    walkPlanned = true;
    pickupSeen = false;
    const float curRight = p.currentPlatformX + p.currentPlatformWidth / 2;
    const float offEdge = curRight + kLeavePlatformMargin;
    flipDownX = std::max(offEdge, std::max(offEdge + kFlipAimPastEdge, p.cherryMinX - ClassicRules::kCherryReach) +
                                      human.TimingErrorSeconds() * kWalkSpeed);
    comeUpX = zone - kComeUpBeforeZone + human.TimingErrorSeconds() * kWalkSpeed;
    // Worth it when the turn lands over the cherry and leaves room, after a
    // usual reaction and a person's quickest second tap, to come up in time.
    const float pickupX = std::max(flipDownX, p.cherryMinX - ClassicRules::kCherryReach);
    const float upAfterPickup =
        pickupX + std::max(HumanTiming::kMinTapGapSeconds, HumanTiming::kReactionAtZero * 0.5f) * kWalkSpeed;
    goForCherry = expectLanding && p.cherryShown && !p.cherryPending &&
                  flipDownX <= p.cherryMaxX + ClassicRules::kCherryReach && upAfterPickup < zone - kComeUpBeforeZone;
  }
  const float step = kWalkSpeed * Gs::Time::deltaTime();
  // What is queued now acts at the start of the next frame, before the hero moves again.
  auto due = [&](float x) { return p.heroX + step / 2 >= x; };
  if (p.heroUpsideDown) {
    if (cameUpThisWalk) return;
    if (p.cherryPending && !pickupSeen) {
      pickupSeen = true;
      comeUpX = std::min(comeUpX, p.heroX + human.ReactionSeconds() * kWalkSpeed);
    }
    if (due(comeUpX) && CanPress()) {
      cameUpThisWalk = true;
      Tap(ScreenCentre(play.transform()));
      ++counts.flips;
    }
    return;
  }
  if (!goForCherry || flippedThisWalk || p.cherryPending) return;
  const float offEdge = p.currentPlatformX + p.currentPlatformWidth / 2 + kLeavePlatformMargin;
  if (due(flipDownX) && p.heroX >= offEdge && CanPress()) {
    flippedThisWalk = true;
    Tap(ScreenCentre(play.transform()));
    ++counts.flips;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The fail screen
// ---------------------------------------------------------------------------

void AutoPlayer::HandleFail(FailView& fail) {
  const FailScreenBot::Step step = failBot.Update(fail, opts.takeVideo, Gs::Time::deltaTime());
  if (step.tap == FailScreenBot::Tap::None) return;
  Tap(step.at);
  ++(step.tap == FailScreenBot::Tap::Video ? counts.videoTaps : counts.restartTaps);
}
