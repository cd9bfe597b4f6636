// The watermelon half of CutModePlayView: placement, the cut judgement, the
// swings with their fan, the bursts and the flash, the melons' return after a
// strike, and the stage score. The rules themselves are CutRules'.
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/classic/PlayViewModel.h"
#include "game/classic/RunViewParts.h"
#include "game/cut/CutModePlayView.h"
#include "game/cut/CutMotion.h"
#include "game/cut/CutNames.h"
#include "game/ui/GameUIHelper.h"
#include "game/ui/ImageRingCircle.h"

using CutRules::FailReason;
using namespace CutMotion;
using namespace CutNames;
// ---------------------------------------------------------------------------
// [SECTION] Watermelons: placement
// ---------------------------------------------------------------------------

void CutModePlayView::CreateWaterMelonAndMoveIn(Gs::Vector2 nextPlatformPos, float nowPlatformHeight,
                                                float nextPlatformHeight, bool isFirstStage) {
  // The stick's bounds come first: they depend only on the platforms.
  const CutRules::StickBounds bounds =
      CutRules::ComputeStickBounds(nextPlatformPos.x, nextPlatformHeight, nowPlatformHeight, minStickLength);
  // The bounds are stored for the whole stage. minStickLength goes in as an input and is not
  // changed here.
  stageMaxStickLength = bounds.stageMaxStickLength;
  maxStickLength = bounds.maxStickLength;
  oneWayGrowTime = bounds.oneWayGrowTime;
  // 1.
  CloseOneWaterMelonState(0);
  // Both slots are emptied before planning, because a plan of one melon fills slot 0 only and slot
  // 1 must not keep the last stage's fruit. The old entry in stageAllWatermelonConfig stays, so
  // the occupied flag decides whether a slot counts.
  CloseOneWaterMelonState(1);
  // 2.
  const float reach = CutRules::MelonReach(nextPlatformPos.x, nowPlatformHeight, nextPlatformHeight, figureJumpV2);
  // Where the hand will be once the hero stands on this stage's platform: the
  // standing hero's hand offset, above the platform's top. Before the first
  // jump the hero is in the air, and the first stage's melon lies within
  // reach anyway.
  expectedHand.reset();
  if (Gs::Transform* holder = rotateCharacter.Get(); holder && !isFirstStage) {
    // Subtracting the container's position leaves the hand's offset from the hero, wherever the
    // hero is now. With the hand at (400, 350), the container at (380, 330) and a platform 300
    // high, the offset is (20, 20) and the expected hand is (20, 350).
    expectedHand = HandPoint() - holder->anchoredPosition + Gs::Vector2{0, nowPlatformHeight + characterOffSetY};
    expectedReach = CutRules::PlatformReach(nextPlatformPos.x, nextPlatformHeight, *expectedHand);
  }
  // 3. - 9.
  const CutRules::StagePlan plan = CutRules::PlanStage(isFirstStage, DrawInt);
  for (int i = 0; i < plan.count; ++i) {
    SetWaterMelonByData(reach, plan.melons[static_cast<size_t>(i)], i, isFirstStage, nextPlatformPos,
                        nowPlatformHeight);
  }
  // AddScore reads this count after the swing, so it must describe the stage now being placed.
  needAddScore = plan.count;
}

// Dresses one slot, finds its centre and records it for the judgement. A bad index or a missing
// node returns before the last step, so the slot stays unoccupied and is never judged.
void CutModePlayView::SetWaterMelonByData(float maxR, const CutRules::MelonPlan& plan, int index, bool isFirstStage,
                                          Gs::Vector2 nextPlatformPos, float nowPlatformHeight) {
  if (index < 0 || index >= CutRules::kSlotCount) return;
  Gs::Transform* slot = allWatermelons[static_cast<size_t>(index)].Get();
  if (!slot) return;
  const float d = plan.diameter;
  // 1. The fruit, bobbing.
  if (Gs::Transform* fruit = Child(slot, kMelonImage)) {
    fruit->sizeDelta = {1.1f * d, d};
    // Only the fruit bobs, inside its slot. The slot itself keeps the centre that is judged, so
    // the bob never shifts what counts as a hit.
    fruit->anchoredPosition.x = 0;
    Bob(fruit);
    SetActive(fruit, true);
  }
  // 2. The effects, sized to the fruit.
  if (Gs::Transform* burst = Child(slot, kMelonBurst)) {
    // A fruit of diameter 100 gives 100 / 200 * 40, a scale of 20; a full-size one of 200 gives
    // 40.
    const float s = d / maxXiguaSpriteSize * maxXiguaEffectScale;
    burst->localScale = {s, s, s};
  }
  if (Gs::Transform* appear = Child(slot, kMelonAppear)) appear->sizeDelta = {d, d};
  // 3. - 6.
  CutRules::MelonPlace place = CutRules::PlaceMelon(maxR, plan, isFirstStage, nextPlatformPos.x, nowPlatformHeight,
                                                    CanvasHeight());
  // Without an expected hand, as on the first stage, the place from PlaceMelon is used unchanged.
  if (expectedHand) place = CutRules::KeepWithinReach(place, *expectedHand, expectedReach - CutRules::kReachMargin);
  // 7.
  Gs::DOTween::Kill(slot);
  if (isFirstStage) {
    slot->anchoredPosition = place.centre;
  } else {
    // Later melons start off by the same waiting offset and slide in over platformMoveTime; the
    // first stage's melon is put straight on its centre.
    slot->anchoredPosition = place.centre + platformWaitToMoveInPos;
    GameUIHelper::DOAnchorPos(slot, place.centre, platformMoveTime);
  }
  // 8.
  stageAllWatermelonState[static_cast<size_t>(index)] = true;
  // The resting centre is recorded, not the position during the slide, so the judgement and the
  // burst angle do not depend on how far the tween has got.
  stageAllWatermelonConfig[index] = {place.radius, place.centre};
}

// Empties a slot for the judgement and hides its fruit. The effect nodes and the stored radius and
// centre are left alone.
void CutModePlayView::CloseOneWaterMelonState(int index) {
  if (index < 0 || index >= CutRules::kSlotCount) return;
  stageAllWatermelonState[static_cast<size_t>(index)] = false;
  SetActive(MelonChild(index, kMelonImage), false);
}

// ---------------------------------------------------------------------------
// [SECTION] Watermelons: the cut judgement and the swings
// ---------------------------------------------------------------------------

bool CutModePlayView::CheckIsSuc() {
  // Gathers the stage into CutRules' form, lets JudgeSwing decide, and writes the verdict into the
  // fields that the swing animations, the bursts and the score read later. It changes state, so
  // call it once per swing: a second call would count a failure twice.
  Gs::Transform* next = GetNextPlatformRect();
  const float nextX = next ? next->anchoredPosition.x : 0;
  const float nextH = next ? next->sizeDelta.y : 0;
  std::array<CutRules::Slot, CutRules::kSlotCount> slots;
  for (int i = 0; i < CutRules::kSlotCount; ++i) {
    auto& s = slots[static_cast<size_t>(i)];
    s.occupied = stageAllWatermelonState[static_cast<size_t>(i)];
    if (auto it = stageAllWatermelonConfig.find(i); it != stageAllWatermelonConfig.end()) {
      s.radius = it->second.first;
      s.centre = it->second.second;
    } else {
      // A slot with no stored radius and centre cannot be judged, so it counts as empty whatever
      // its flag says.
      s.occupied = false;
    }
  }
  const float length = StickLength();
  const CutRules::Verdict verdict = CutRules::JudgeSwing(slots, nextX, nextH, HandPoint(), length);
  // Stored before the failure checks, because a swing that strikes the platform still needs the
  // reached melons: CheckWatermelonRealCutOld then removes those the blade does not get to.
  thisCutWatermelon = verdict.reached;
  // This path returns before any occupied flag is cleared, so after a platform strike the melons
  // still count as present for the next swing.
  if (verdict.failReason == FailReason::ClickPlatform) {
    failReason = FailReason::ClickPlatform;
    GameUIHelper::DebugLog("now stick length:" + std::to_string(length));
    hitUpPlatform = verdict.hitUpPlatform;
    ++failCount;
    return false;
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    // Cut melons leave the stage even if another one was missed and the swing fails, so the next
    // swing has only the remaining ones to clear.
    if (verdict.cut[i]) stageAllWatermelonState[i] = false;
  }
  isPerfectCut = verdict.perfect;
  if (!verdict.cleared) {
    failReason = FailReason::NotCutAllWatermelon;
    ++failCount;
    return false;
  }
  return true;
}

void CutModePlayView::CheckWatermelonRealCutOld() {
  Gs::Transform* next = GetNextPlatformRect();
  const float nextX = next ? next->anchoredPosition.x : 0;
  const float nextH = next ? next->sizeDelta.y : 0;
  // figureJumpV2 is (0, 0) at present, so both branches give the same hand point; a non-zero value
  // would move it for upward hits only.
  const Gs::Vector2 hand = hitUpPlatform ? HandPoint() - figureJumpV2 : HandPoint();
  const auto stop = CutRules::StrikeStopAngle(nextX, nextH, hand, StickLength());
  // With no stop angle there is nothing to animate towards, so neither the swing nor the bursts
  // run.
  if (!stop) {
    Gs::Debug::LogError("CheckWatermelonRealCut Error: radius < aimX");
    return;
  }
  for (int i = 0; i < CutRules::kSlotCount; ++i) {
    const size_t s = static_cast<size_t>(i);
    if (!thisCutWatermelon[s]) continue;
    const auto it = stageAllWatermelonConfig.find(i);
    if (it == stageAllWatermelonConfig.end()) continue;
    // Clearing the mark keeps a melon behind the stopping point whole: CutWatermelonShow will not
    // burst it and ResetWatermelon will not make it reappear.
    if (CutRules::StopsBeforeMelon(*stop, it->second.second, it->second.first, hand)) thisCutWatermelon[s] = false;
  }
  HitPlatformStickAniOld(*stop);
  CutWatermelonShow();
}

void CutModePlayView::FanSetUp() {
  // isUpdate is true exactly from here to FanDone, so each FanSetUp needs a FanDone at the end of
  // its sequence.
  isUpdate = true;
  ShowSweepFan(stickShadow.Get(), StickLength());
}

void CutModePlayView::FanDone() {
  isUpdate = false;
  HideSweepFan(stickShadow.Get());
}

void CutModePlayView::NormalStickCutAni() {
  Gs::Transform* stick = stick1.Get();
  if (!stick) return;
  // The stick must be at 60 before the sequence starts, since RotateZTo begins from the node's
  // current angle. The half turn to -120 takes 0.1 s, then the last 30 degrees to -150 take 0.6 s,
  // 0.7 s in all.
  SetZ(stick, stickStartAngle.z);
  FanSetUp();
  Gs::Ref<CutModePlayView> self = this;
  Gs::Ref<Gs::Transform> stickRef = stick;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  seq.Append(RotateZTo(stick, stickFastRotateAngle.z, 0.1f));
  Gs::Tween slow = RotateZTo(stick, stickSlowRotateAngle.z, 0.6f);
  slow->SetEase(Gs::Ease::Linear);
  seq.Append(slow);
  // The callback holds a weak reference, so it does nothing if the view is gone by the time the
  // sequence ends.
  seq.AppendCallback([self] {
    if (CutModePlayView* v = self.Get()) v->FanDone();
  });
}

void CutModePlayView::HitPlatformStickAniOld(float stickRotateAngle) {
  Gs::Transform* stick = stick1.Get();
  if (!stick) return;
  const float delta = CutRules::StopAngleDegrees(stickRotateAngle);
  GameUIHelper::DebugLog("(0, 0, " + std::to_string(delta) + ")");
  // Keeps the sweep clockwise. From 60, a stop at -130 would be 190 degrees away and RotateZTo
  // would take the 170 degrees backwards. Starting 179 degrees ahead, here at 49, leaves less than
  // a half turn. A stop at -45 starts from 60 and sweeps 105 degrees.
  SetZ(stick, delta < -90 ? delta + 179 : 60);
  FanSetUp();
  Gs::Ref<CutModePlayView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  seq.Append(RotateZTo(stick, delta, 0.1f));
  seq.AppendCallback([self] {
    PlaySound("hit_platform", ".wav");
    if (CutModePlayView* v = self.Get()) v->FanDone();
  });
}

// ---------------------------------------------------------------------------
// [SECTION] Watermelons: bursts, coming back, score
// ---------------------------------------------------------------------------

void CutModePlayView::CutWatermelonShow() {
  Gs::Transform* cur = GetNowPlatformRect();
  const float b = cur ? cur->sizeDelta.y : 0;
  bool any = false;
  for (int i = 0; i < CutRules::kSlotCount; ++i) {
    if (!thisCutWatermelon[static_cast<size_t>(i)]) continue;
    // One slice sound per swing, even when two melons burst.
    if (!any) PlaySound("slice_watermelon_big", ".mp3");
    any = true;
    SetActive(MelonChild(i, kMelonImage), false);
    const auto it = stageAllWatermelonConfig.find(i);
    const Gs::Vector2 c = it != stageAllWatermelonConfig.end() ? it->second.second : Gs::Vector2{0, 0};
    // The melon's direction in radians, seen from the top of the hero's platform at x = 0. With
    // the top at 300, a centre at (100, 400) gives about 0.79 and angle 0; (200, 400) gives about
    // 0.46 and -90; (300, 200) gives about -0.32 and goes through the delayed routine.
    const float psi = std::atan2(c.y - b, c.x);
    tempAngle = psi;
    if (psi < -0.1f) {
      StartCoroutine(RealXiguaEffectShow(Gs::Ref<CutModePlayView>(this), i, psi));
    } else {
      PlayBurst(i, psi > 0.6f ? 0 : -90);
    }
  }
  // A blade stopped before every melon leaves no marks, so there is no flash either.
  if (!any) return;
  if (Gs::CanvasGroup* flash = whiteMask.Get()) {
    Gs::DOTween::Kill(flash);
    Gs::Sequence seq = Gs::DOTween::Sequence();
    seq.SetTarget(this);
    seq.Append(GameUIHelper::DOFade(flash, 0.5f, whiteMaskShowTime));
    seq.Append(GameUIHelper::DOFade(flash, 0, whiteMaskShowTime));
  }
}

void CutModePlayView::PlayBurst(int slot, float angle) {
  Gs::Transform* burst = MelonChild(slot, kMelonBurst);
  if (!burst) return;
  // Only the child named "2" is turned; the rest of the effect keeps its own direction.
  SetZ(Child(burst, "2"), angle);
  PlayParticles(burst);
}

Gs::Routine CutModePlayView::RealXiguaEffectShow(Gs::Ref<CutModePlayView> self, int slot, float angle) {
  // Melons below the hand burst a frame later, when the blade has come down to them.
  co_yield nullptr;
  // The view is looked up again after the wait, as it may have gone in that frame. An angle of
  // -0.7 turns the burst to -180, one of -0.3 to -90.
  if (CutModePlayView* v = self.Get()) v->PlayBurst(slot, angle < -0.6f ? -180 : -90);
}

void CutModePlayView::ResetWatermelon() {
  for (int i = 0; i < CutRules::kSlotCount; ++i) {
    const size_t s = static_cast<size_t>(i);
    if (!thisCutWatermelon[s]) continue;
    // Clearing the mark makes a repeated call harmless: each burst melon comes back once.
    thisCutWatermelon[s] = false;
    stageAllWatermelonState[s] = true;
    SetActive(MelonChild(i, kMelonImage), true);
    PlayParticles(MelonChild(i, kMelonAppear));
    if (Gs::Transform* melon = allWatermelons[s].Get()) {
      if (auto it = stageAllWatermelonConfig.find(i); it != stageAllWatermelonConfig.end()) {
        // Back to the recorded centre, the one the next swing is judged against.
        melon->anchoredPosition = it->second.second;
      }
    }
    PlaySound("pop_1", ".mp3");
  }
}

void CutModePlayView::AddScore() {
  if (!playViewModel) return;
  // Uses needAddScore from the placement and isPerfectCut from the judgement, so it must run after
  // CheckIsSuc and before the next stage is placed, which overwrites the count.
  const int s = playViewModel->NowCompleteLevel() + CutRules::StageScore(needAddScore, isPerfectCut);
  playViewModel->SetNowCompleteLevel(s);
  if (isPerfectCut) {
    PlaySound("perfect", ".mp3");
    ShowPerfectAni();
  } else {
    PlaySound("score", ".mp3");
  }
}

void CutModePlayView::ShowPerfectAni() {
  if (Gs::Graphic* perfect = perfectText.Get()) RunViewParts::ShowPerfectBadge(perfect, this);
}
