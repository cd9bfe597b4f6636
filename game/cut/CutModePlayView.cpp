/*
 * Runs one game of cut mode as a loop over characterState. Growth and pointer releases count while
 * it is Grow; a release starts Swing, which judges the cut at once, plays the tilt, then either
 * leaps to the next platform, hops in place or falls. Landing and scrolling bring the state back
 * to Grow, while the fall ends in a camera shake and the fail screen. Three platforms are reused
 * in a ring, with nowStandPlatformIndex marking the one under the hero. Delayed steps run as
 * tweens or coroutines that hold a Ref to the view and look it up again, so they stop quietly once
 * the view is gone. A restart must kill that motion before it resets the fields the motion writes.
 */
#include "game/cut/CutModePlayView.h"

#include "game/cut/CutMotion.h"
#include "game/cut/CutNames.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/template/UITemplate.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/classic/PlayViewModel.h"
#include "game/classic/RunViewParts.h"
#include "game/core/AssetBundleDef.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/shell/ShellUI.h"
#include "game/ui/CurveManager.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "game/ui/ImageRingCircle.h"
#include "helper/asset/AssetManager.h"
#include "helper/language/SimpleLanguageManager.h"
#include "helper/store/UserFileData.h"

using VoGameFrameworkHelper::AssetManager;
using VoGameFrameworkHelper::SimpleLanguageManager;
using VoGameFrameworkHelper::UserFileData;
using State = CutModePlayView::PlayViewCharacterState;
using CutRules::FailReason;
using namespace CutMotion;
using namespace CutNames;

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Content names and small helpers
// ---------------------------------------------------------------------------

constexpr const char* kFgAtlas = "GameFgAtlas";
// Alpha is 1, so assigning this colour in a reset also brings back tips that a leap has faded to
// 0.
const Gs::Color kTipsColor{0.196f, 0.196f, 0.196f, 1};

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Creation, listeners and the template's parts
// ---------------------------------------------------------------------------

void CutModePlayView::DeclareReferences(Gs::TemplateReferences& refs) {
  RunViewParts::BindStageParts(refs, fgImg1, fgImg2, fgImg3, playMove, platform1, platform2, platform3);
  refs.Bind("PlayMove/Watermelon1", watermelon1);
  refs.Bind("PlayMove/Watermelon2", watermelon2);
  BindHeroRig(refs, rotateCharacter, jumpRotate, characterFigure, rotateSetPovitHelper, povitFollower, handFollower,
              stick1, stickShadow);
  RunViewParts::BindPanels(refs, sucCountBg, completeCountText, cherryCountBg, cherryCountText, tipsText, perfectText);
  refs.Bind("WhiteMask", whiteMask);
  refs.Bind("MaxStickLength", maxStickLengthMark);
  refs.Bind("PerfectLength", perfectLengthMark);
}

void CutModePlayView::Awake() {
  Mvvm::UIView::Awake();
  listeners.Add(MsgDef::AfterRefreshBg, this, &CutModePlayView::OnAfterRefreshBg);
  listeners.Add(MsgDef::ChangeStateToHomeFromCut, this, &CutModePlayView::OnChangeStateToHomeFromCut);
  listeners.Add(MsgDef::RestartCutGame, this, &CutModePlayView::OnRestartCutGame);
  listeners.Add(MsgDef::CherryCountChanged, this, &CutModePlayView::OnCherryCountChanged);
  listeners.Add(MsgDef::CloseCutGuide, this, &CutModePlayView::OnCloseCutGuide);
}

// The listeners go before the base class teardown, so no message reaches a handler while the view
// is being taken apart.
void CutModePlayView::OnDestroy() {
  listeners.RemoveAll();
  // The shake moves the shared camera: never leave it shaken.
  if (Gs::Camera* camera = mainCamera.Get()) camera->rect = {0, 0, 1, 1};
  Mvvm::UIView::OnDestroy();
}

// The order matters: the recycled lists are filled before anything loops over them, the layout is
// computed before the reset that places the hero and the layer by it, and the score is bound
// before the reset writes 0 to it.
void CutModePlayView::Start() {
  // 1. The recycled parts, in order.
  allFgs = {fgImg1, fgImg2, fgImg3};
  // List order is ring order: index 0 is the platform of the first leap, and the index after the
  // current one, modulo 3, is the next target.
  allPlatforms = {platform1, platform2, platform3};
  allWatermelons = {watermelon1, watermelon2};
  characterState = State::None;

  // 2. The foreground art.
  fgSpriteAtlas = AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(
      AssetBundleDef::SpriteAtlasAssetFileName, AssetBundleDef::SpriteAtlasAssetBundleName, kFgAtlas, false,
      ".spriteatlas");
  RefreshAllFg();

  // 3. The screen's measures.
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Transform* canvas = model->GetMainCanvasRect();
  // Without a canvas the layout is computed from a size of 0 by 0.
  layout = CutRules::ComputeLayout(canvas ? canvas->rect().width : 0, canvas ? canvas->rect().height : 0);
  GameUIHelper::DebugLog("max platform Px:" + std::to_string(layout.maxPlatformPosX));
  GameUIHelper::DebugLog("min platform Px:" + std::to_string(layout.minPlatformPosX));
  GameUIHelper::DebugLog("max platform Height:" + std::to_string(layout.maxPlatformHeight));
  const float w = layout.width;
  // These positions derive from half the canvas width. At a width of 720 the hero enters at x
  // -360, and the old platform later scrolls out to x -360.
  figureEnterGamePos = {-w / 2, layout.maxPlatformHeight};
  platformOutOfScreenDistance = {-w / 2, 0};
  playMovePlayPos = {-w / 2 + playLayerLeftInset, 0};
  // The layer starts firstOffset away from its playing position; FirstStageMove slides it over
  // exactly that distance after the first landing.
  playMoveStartPos = {-w / 2 + playLayerLeftInset + firstOffset, 0};
  platformWaitToMoveInPos = {w, 0};
  minStickLength = layout.minStickLength;
  // The strips' full travel is split into aimMoveCount equal steps, one of which is taken at each
  // stage advance.
  oneTimeMoveDistance = aimMoveToforwardFgDistance / aimMoveCount;

  // 4. The camera the shake moves.
  if (Gs::Transform* cam = canvas ? canvas->Find("Camera") : nullptr) {
    // The camera may be missing; the places that restore its rect test the reference first.
    mainCamera = cam->gameObject()->GetComponent<Gs::Camera>();
  }

  // 5. The score, shown one way in the score text.
  Gs::Ref<CutModePlayView> self = this;
  // The callback holds a Ref and not a bare pointer, because the score model could call it after
  // this view is destroyed.
  playViewModel = RunViewParts::BindScore(*this, completeCountText, [self] {
    if (CutModePlayView* v = self.Get()) v->OnScoreChangeAni();
  });

  // 6. A fresh run on its first stage.
  ResetAllGameConfig();
  ShowCherryCount(0);
  RefreshText();
  ScreenAdaption();
  SetActive(maxStickLengthMark.Get(), false);
  SetActive(perfectLengthMark.Get(), false);
  // This only sets the stage. The state stays None, so nothing grows and releases are ignored
  // until a separate FirstJump has landed and the layer has slid in.
  EnterGame();
}

// ---------------------------------------------------------------------------
// [SECTION] Runs: reset, first stage, restart, leaving
// ---------------------------------------------------------------------------

void CutModePlayView::ResetAllGameConfig() {
  // 1.
  nowStandPlatformIndex = 0;
  nowNeedMoveToForwardFgIndex = 0;
  // Writing 0 does not pulse the score text, since OnScoreChangeAni returns early at 0.
  if (playViewModel) {
    playViewModel->SetNowCompleteLevel(0);
    playViewModel->ResetTempCherry();
  }
  // 2.
  if (Gs::Transform* stick = stick1.Get()) {
    stick->anchoredPosition = {0, 0};
    // A zero size hides the stick until the first landing, where ResetStickState gives it width
    // and its minimum length.
    stick->sizeDelta = {0, 0};
    stick->localRotation = Gs::Quaternion::identity();
  }
  // 3.
  PutFigureUnder(Hero(), rotateCharacter.Get(), figureOffset);
  // Undoes what a swing leaves behind: the pivot sits at the hand and is turned, so position,
  // pivot point and rotation all go back.
  if (Gs::Transform* pivot = jumpRotate.Get()) {
    pivot->anchoredPosition = {0, 0};
    pivot->pivot = {0.5f, 0.5f};
    pivot->localRotation = Gs::Quaternion::identity();
  }
  if (Gs::Transform* hero = rotateCharacter.Get()) {
    hero->localRotation = Gs::Quaternion::identity();
    hero->anchoredPosition = figureEnterGamePos;
  }
  if (Gs::Transform* layer = playMove.Get()) layer->anchoredPosition = playMoveStartPos;
  // With None, a release during the entrance cannot start a swing.
  characterState = State::None;
  // 4.
  for (size_t i = 0; i < allPlatforms.size(); ++i) {
    Gs::Transform* p = allPlatforms[i].Get();
    if (!p) continue;
    p->sizeDelta = {0, 0};
    p->anchoredPosition = {0, 0};
    // Platform 0 alone is shown. EnterGame then shows platform 1, and platform 2 stays hidden
    // until the first advance makes it the next target.
    p->gameObject()->SetActive(i == 0);
    SetActive(Child(p, kCherry), false);
    SetActive(Child(p, kDust), false);
  }
  // 5.
  stageAllWatermelonConfig.clear();
  CloseOneWaterMelonState(0);
  CloseOneWaterMelonState(1);
  thisCutWatermelon = {};
  // 6.
  failCount = 0;
  failReason = FailReason::None;
  ResetAllFg();
  // 7.
  ApplyHeroSkin();
  // 8.
  if (Gs::Text* tips = tipsText.Get()) tips->color = kTipsColor;
}

// Dresses the figure as the saved hero, hero 1 when nothing is saved. The skin and the bone spell
// the number differently: hero 3 uses skin "juese_3" but bone "juese3", so the two strings cannot
// be shared.
void CutModePlayView::ApplyHeroSkin() {
  const int n = UserFileData::Instance()->GetIntForKey(SaveDataDef::NowUseHeroIndex, 1);
  if (Gs::FigureGraphic* figure = characterFigure.Get()) {
    figure->transform()->localRotation = Gs::Quaternion::identity();
    // Set before Initialize, so the rebuilt figure starts with this skin.
    figure->initialSkinName = "juese_" + std::to_string(n);
    figure->Initialize(true);
    figure->Update(0);
    Extension::ExtPlay(figure, kAnimJump, true, 1);
    figure->MatchRectTransformWithBounds();
    // Centred after the bounds match, so the final pivot is the middle whatever the match left
    // there.
    figure->transform()->pivot = {0.5f, 0.5f};
  }
  const std::string bone = "juese" + std::to_string(n);
  for (Gs::BoneFollower* follower : {handFollower.Get(), povitFollower.Get()}) {
    if (follower) follower->SetBone(bone);
  }
}

void CutModePlayView::EnterGame() {
  Gs::Transform* cur = GetNowPlatformRect();
  Gs::Transform* next = GetNextPlatformRect();
  // 2. The draws, in this order.
  const int a = DrawInt(0, 2);
  // c sets the next platform's height and d the current one's. c is drawn first, so swapping these
  // two lines would give other stages for the same random sequence.
  const int c = DrawInt(0, 4);
  const int d = DrawInt(0, 4);
  // 3. 4.
  const float hNow = CutRules::PlatformHeight(layout, d);
  // The offset of 2 keeps the first stage off positions 0 and 1: a draw of 0 gives position 2, a
  // draw of 1 gives position 3. Later stages draw from 0.
  const float x = CutRules::PlatformPosX(layout, a + 2);
  const float hNext = CutRules::PlatformHeight(layout, c);
  if (cur) {
    cur->anchoredPosition = {0, 0};
    cur->sizeDelta = {static_cast<float>(minPlatformSizeX), hNow};
    cur->gameObject()->SetActive(true);
  }
  if (next) {
    next->anchoredPosition = {x, 0};
    next->sizeDelta = {static_cast<float>(minPlatformSizeX), hNext};
    next->gameObject()->SetActive(true);
  }
  // 5. The first stage: one melon, never a cherry.
  CreateWaterMelonAndMoveIn({x, 0}, hNow, hNext, true);
  // 6. The tutorial comes first on a player's first cut-mode run.
  if (!UserFileData::Instance()->GetBoolForKey(SaveDataDef::AlreadyShowCutGuide, false)) {
    ShellUI::OpenPopup("SlashGuideView");
  }
}

// Does nothing until the tutorial flag is stored, so the hero waits at its entrance behind the
// guide. FirstJump has to be called again once the flag is set.
void CutModePlayView::FirstJump() {
  if (!UserFileData::Instance()->GetBoolForKey(SaveDataDef::AlreadyShowCutGuide, false)) return;
  FigureJumpAndMoveToNextStage(true);
}

// Stops whatever could still write to the run. The kills do not complete the tweens, so their
// OnComplete steps, such as the one that sets Grow, do not fire into the new run.
void CutModePlayView::KillRunMotion() {
  StopAllCoroutines();
  // Finds the sequences that Swing and RestartGame tagged with SetTarget(this); an untagged
  // sequence would survive and call back later.
  Gs::DOTween::Kill(this);
  for (Gs::Transform* t : {rotateCharacter.Get(), jumpRotate.Get(), playMove.Get(), stick1.Get(), Hero()}) {
    if (t) Gs::DOTween::Kill(t);
  }
  for (const auto& p : allPlatforms) {
    if (p) Gs::DOTween::Kill(p.Get());
  }
  for (const auto& m : allWatermelons) {
    if (m) Gs::DOTween::Kill(m.Get());
  }
  // The shake is driven by Update and not by a tween, so it has to be switched off by hand and its
  // count cleared for the next fall.
  shakeStart = false;
  nowShakeCount = 0;
  if (Gs::Camera* camera = mainCamera.Get()) camera->rect = {0, 0, 1, 1};
  FanDone();
}

void CutModePlayView::RestartGame() {
  // A restart may come while a jump or the fall is still moving things.
  KillRunMotion();
  ResetAllGameConfig();
  EnterGame();
  Gs::Ref<CutModePlayView> self = this;
  Gs::Sequence later = Gs::DOTween::Sequence();
  // The tag lets a second restart within the wait cancel this pending leap; otherwise two leaps
  // would start on one hero.
  later.SetTarget(this);
  later.AppendInterval(restartWaitTime).AppendCallback([self] {
    if (CutModePlayView* v = self.Get()) v->FirstJump();
  });
}

// Needs no cleanup of its own, because OnDestroy drops the listeners and restores the camera.
void CutModePlayView::ToHomeState() { GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(this)); }

// ---------------------------------------------------------------------------
// [SECTION] Stages: advance, stick growth, cherries
// ---------------------------------------------------------------------------

void CutModePlayView::SetNextStagePlatformAndMove() {
  // 1.
  Gs::Transform* old = GetNowPlatformRect();
  // The ring turns by one: from index 2 it goes to 0, so the third platform scrolls out, the first
  // becomes the current one and the second is reused as the next target.
  nowStandPlatformIndex = (nowStandPlatformIndex + 1) % 3;
  Gs::Transform* cur = GetNowPlatformRect();
  Gs::Transform* next = GetNextPlatformRect();
  if (!old || !cur || !next) return;
  SetActive(next, true);
  // 2.
  const int b = DrawInt(0, 5);
  const int c = DrawInt(0, 4);
  const float x = CutRules::PlatformPosX(layout, b);
  const float hNext = CutRules::PlatformHeight(layout, c);
  // Starts one canvas width to the right of its goal. With width 720 and x 300 it is placed at
  // 1020 and slides to 300, coming in from the side.
  next->anchoredPosition = {layout.width + x, 0};
  next->sizeDelta = {static_cast<float>(minPlatformSizeX), hNext};
  // 3.
  const Gs::Vector2 curPos = cur->anchoredPosition;
  // curPos was read before these tweens start, because the current platform's position changes as
  // soon as they run and the hero's shift is computed from the old value.
  GameUIHelper::DOAnchorPos(old, platformOutOfScreenDistance, platformMoveTime);
  GameUIHelper::DOAnchorPos(cur, {0, 0}, platformMoveTime);
  Gs::Ref<CutModePlayView> self = this;
  // Grow waits for the slide to end, so the stick cannot grow, nor a release be judged, against a
  // platform that is still moving.
  GameUIHelper::DOAnchorPos(next, {x, 0}, platformMoveTime)->OnComplete([self] {
    if (CutModePlayView* v = self.Get()) v->characterState = State::Grow;
  });
  // The hero shifts by the same amount as the platform it stands on. With the platform at x 300
  // and the hero at 310, they end at 0 and 10, so it does not slip.
  if (Gs::Transform* hero = rotateCharacter.Get()) {
    GameUIHelper::DOAnchorPos(hero, hero->anchoredPosition - curPos, platformMoveTime);
  }
  // 4. 5. 6.
  MoveFgImg();
  CreateWaterMelonAndMoveIn({x, 0}, cur->sizeDelta.y, hNext, false);
  CheckHaveCherry();
}

void CutModePlayView::GrowStick() {
  // When GrowStep returns no length, the stick keeps the one it has.
  if (auto length = CutRules::GrowStep(nowGrowTime, oneWayGrowTime, Gs::Time::deltaTime(), minStickLength)) {
    if (Gs::Transform* stick = stick1.Get()) stick->sizeDelta = {static_cast<float>(stickSizeX), *length};
  }
}

// Wipes the length and the growth clock together, so the next growth starts from zero time. It
// runs when the swing has played out, because the length is lost here.
void CutModePlayView::SetStickWhenRotate() {
  if (Gs::Transform* stick = stick1.Get()) stick->sizeDelta = {0, 0};
  nowGrowTime = 0;
}

void CutModePlayView::ResetStickState() {
  if (Gs::Transform* stick = stick1.Get()) {
    stick->anchoredPosition = {0, 0};
    stick->sizeDelta = {static_cast<float>(stickSizeX), minStickLength};
    stick->localRotation = Gs::Quaternion::identity();
  }
}

void CutModePlayView::CheckHaveCherry() {
  Gs::Transform* cherry = Child(GetNextPlatformRect(), kCherry);
  if (!cherry) return;
  const int score = playViewModel ? playViewModel->NowCompleteLevel() : 0;
  // The score already includes the cut that led here, since SwingEnding calls AddScore before the
  // leap lands.
  if (CutRules::DrawCherry(score, GameGlobalModel::Instance()->GetCanCreateCherry(), DrawInt)) {
    ShowBobbingCherry(cherry);
  } else {
    // Hidden explicitly, because a recycled platform brings its old cherry object along.
    SetActive(cherry, false);
  }
}

void CutModePlayView::ShowCherryCount(int addCount) {
  RunViewParts::ShowCherryCount(cherryCountText.Get(), GameGlobalModel::Instance()->GetCherryCount(), addCount);
}

void CutModePlayView::OnScoreChangeAni() {
  // Not for the reset to 0 at a new run.
  if (!playViewModel || playViewModel->NowCompleteLevel() == 0) return;
  RunViewParts::PulseScoreText(completeCountText.Get());
}

// ---------------------------------------------------------------------------
// [SECTION] Foreground, text, screen adaptation
// ---------------------------------------------------------------------------

void CutModePlayView::RefreshAllFg() {
  // Without the atlas the strips keep the art they have.
  if (!fgSpriteAtlas) return;
  RunViewParts::RefreshFgStrips(allFgs, fgSpriteAtlas.get(), GameGlobalModel::Instance()->GetBgIndex());
}

void CutModePlayView::ResetAllFg() {
  RunViewParts::ResetFgStrips(allFgs, nowMoveCount, nowNeedMoveToForwardFgIndex);
}

void CutModePlayView::MoveFgImg() {
  // In step with the stage's scroll.
  RunViewParts::StepFgStrips(allFgs, nowMoveCount, nowNeedMoveToForwardFgIndex, oneTimeMoveDistance,
                             platformMoveTime);
}

void CutModePlayView::RefreshText() {
  if (Gs::Text* tips = tipsText.Get()) {
    tips->text = SimpleLanguageManager::Instance()->GetLanguageString("cutTips");
    tips->gameObject()->SetActive(true);
  }
}

void CutModePlayView::ScreenAdaption() {
  // The panels scale with the canvas height alone. Against a base height of 1280, a canvas of 1600
  // gives 1.25.
  const float r = CanvasHeight() / GameGlobalModel::Instance()->baseCanvasRect.y;
  RunViewParts::ScalePanels(r, cherryCountBg.Get(), sucCountBg.Get(), tipsText ? tipsText->transform() : nullptr,
                            perfectText ? perfectText->transform() : nullptr);
}

// ---------------------------------------------------------------------------
// [SECTION] Input, the per-frame step and the swing
// ---------------------------------------------------------------------------

void CutModePlayView::OnPointerDown(Gs::PointerEventData& /*eventData*/) {}

// The release is the whole input. The stick grows by itself in Grow, so a press has no effect, and
// a release in any other state is dropped.
void CutModePlayView::OnPointerUp(Gs::PointerEventData& /*eventData*/) {
  if (characterState != State::Grow) return;
  Swing();
}

void CutModePlayView::Update() {
  // Growth comes before the fan, so a fan drawn in the same frame follows the stick's new length.
  if (characterState == State::Grow) GrowStick();
  if (isUpdate) FanFollowStick(stickShadow.Get(), stick1.Get());
  if (shakeStart) ShakeCamera();
}

// Judges the cut up front and then schedules the animation for that result. Leaving Grow first
// freezes the stick's length and blocks a second release until the landing.
void CutModePlayView::Swing() {
  // 1.
  characterState = State::Rotate;
  ++swings;
  Extension::ExtPlay(characterFigure.Get(), kAnimSwing, true);
  PlaySound("slice_nothing", ".mp3");
  // 2. 3.
  const bool ok = CheckIsSuc();
  // A success clears the count, so earlier failures do not add up across a good cut.
  if (ok) {
    failCount = 0;
    NormalStickCutAni();
    CutWatermelonShow();
  } else if (failReason == FailReason::ClickPlatform) {
    CheckWatermelonRealCutOld();
  } else {
    NormalStickCutAni();
    CutWatermelonShow();
  }
  // 5. 6.
  Gs::Ref<CutModePlayView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  // A swing stopped by the platform gets a short tilt and goes straight to FailureEnding. A
  // ClickPlatform failure without hitUpPlatform falls through to the full swing below.
  if (!ok && failReason == FailReason::ClickPlatform && hitUpPlatform) {
    // This and the next callback share time 0 and rely on running in the order added: the pivot
    // must be placed and levelled before the tilt starts from it.
    seq.InsertCallback(0, [self] {
      if (CutModePlayView* v = self.Get()) v->TiltSetUp();
    });
    seq.InsertCallback(0, [self] {
      CutModePlayView* v = self.Get();
      if (!v) return;
      Gs::Tween tilt = RotateZTo(v->jumpRotate.Get(), upHitPlatformAngle.z, upHitPlatformTime);
      if (tilt) tilt->SetDelay(0.1f)->SetEase(Gs::Ease::OutCirc);
    });
    seq.InsertCallback(upHitPlatformTime, [self] {
      if (CutModePlayView* v = self.Get()) v->FailureEnding();
    });
    return;
  }
  // The full swing, for successes and the remaining failures: a quick tilt while the pivot moves,
  // then a slow tilt, then the ending.
  seq.InsertCallback(0, [self] {
    CutModePlayView* v = self.Get();
    if (!v) return;
    v->TiltSetUp();
    Gs::Transform* p = v->jumpRotate.Get();
    if (!p) return;
    RotateZTo(p, quickHitAngle.z, quickHitTime);
    if (Gs::Transform* helper = v->rotateSetPovitHelper.Get()) {
      GameUIHelper::DOAnchorPos(p, helper->anchoredPosition + figureJumpV2, quickHitTime);
    }
  });
  // Begins when the quick tilt is due to end, so the two tilts follow one another on the same
  // pivot.
  seq.InsertCallback(quickHitTime, [self] {
    if (CutModePlayView* v = self.Get()) RotateZTo(v->jumpRotate.Get(), slowHitAngle.z, slowHitTime);
  });
  // The extra 0.05 s lets the slow tilt finish. With times of 0.1 and 0.2 the ending comes at 0.35
  // s. The outcome is captured now, so it does not depend on fields that may change meanwhile.
  seq.InsertCallback(quickHitTime + slowHitTime + 0.05f, [self, ok] {
    if (CutModePlayView* v = self.Get()) v->SwingEnding(ok);
  });
}

void CutModePlayView::TiltSetUp() {
  Gs::Transform* pivot = jumpRotate.Get();
  if (!PlaceSwingPivot(rotateSetPovitHelper.Get(), rotateCharacter.Get(), pivot)) return;
  // Levelled before the hero is attached; turning the pivot afterwards would swing the hero with
  // it.
  pivot->localRotation = Gs::Quaternion::identity();
  // The hero tilts around its hand from here, keeping its place on screen.
  if (Gs::Transform* hero = Hero()) hero->SetParent(pivot, true);
}

void CutModePlayView::SwingEnding(bool ok) {
  if (!ok) {
    FailureEnding();
    return;
  }
  // The stick is hidden and the figure set back to its jump animation before the leap takes over
  // the hero. The score rises as the leap starts, not when it lands.
  SetStickWhenRotate();
  ReinitFigure(characterFigure.Get(), kAnimJump);
  FigureJumpAndMoveToNextStage(false);
  AddScore();
}

void CutModePlayView::FailureEnding() {
  SetStickWhenRotate();
  // The count has to reach the limit for a fall. With a limit of 3, counts 1 and 2 hop in place
  // for another try and 3 falls.
  if (failCount >= maxFailCount) {
    characterState = State::Fall;
    CharacterFallDownAni();
    return;
  }
  ReinitFigure(characterFigure.Get(), kAnimJump);
  JustSituJumpAni();
}

// ---------------------------------------------------------------------------
// [SECTION] Jumps
// ---------------------------------------------------------------------------

void CutModePlayView::ResetJumpAbout() {
  Gs::Transform* holder = rotateCharacter.Get();
  Gs::Transform* pivot = jumpRotate.Get();
  // Takes the figure back from the pivot, where TiltSetUp put it, so that the jump can move it
  // through its holder.
  PutFigureUnder(Hero(), holder, figureOffset);
  if (pivot) {
    // A tilt may still be running here; left alive, it would go on turning the pivot after the
    // reset below.
    Gs::DOTween::Kill(pivot);
    pivot->anchoredPosition = {0, 0};
    pivot->pivot = {0.5f, 0.5f};
  }
  if (holder && pivot) {
    // A tilt carries into the jump.
    holder->localRotation = pivot->localRotation;
    // The angle is handed over, not copied: a pivot at 20 degrees leaves the holder at 20 and the
    // pivot at 0.
    pivot->localRotation = Gs::Quaternion::identity();
  }
}

// Plans the curve from the holder's present position to aim and stores the result in members. The
// leap's coroutine reads them, so this must run before it is started.
void CutModePlayView::StartLeapCurve(Gs::Vector2 aim) {
  Gs::Transform* holder = rotateCharacter.Get();
  const Gs::Vector2 p0 = holder ? holder->anchoredPosition : Gs::Vector2{0, 0};
  aimVector = aim;
  const CutRules::JumpPlan plan = CutRules::PlanLeap(p0, aim, moveSpeedX, rotateV2Count,
                                                     static_cast<float>(normalRotateAngle), minJumpHeight);
  normalRotate2Time = plan.duration;
  rotateSpeed = plan.rotateSpeed;
  oneBezierAniTime = plan.stepTime;
  myBezier = MyBezier(p0, plan.control, aim, static_cast<float>(rotateV2Count));
}

void CutModePlayView::FigureJumpAndMoveToNextStage(bool first) {
  ResetJumpAbout();
  // The first leap lands on the current platform, because the hero enters from outside and stands
  // on nothing yet. Later leaps go to the next one.
  Gs::Transform* target = first ? GetNowPlatformRect() : GetNextPlatformRect();
  if (!target) return;
  // The aim is the platform's top plus the hero's offset. A platform at y 0 with height 400 and an
  // offset of 30 gives y 430.
  StartLeapCurve({target->anchoredPosition.x, target->anchoredPosition.y + target->sizeDelta.y + characterOffSetY});
  StartCoroutine(RealJumpToNextStage(Gs::Ref<CutModePlayView>(this), first));
  // The tips fade over the flight time StartLeapCurve has just set. The first leap leaves them
  // readable for the first cut.
  if (!first) {
    if (Gs::Text* tips = tipsText.Get()) GameUIHelper::DOFade(tips, 0, normalRotate2Time);
  }
}

// The view may be destroyed during a wait, so self is resolved again after each yield and the
// routine ends when it is gone.
Gs::Routine CutModePlayView::RealJumpToNextStage(Gs::Ref<CutModePlayView> self, bool first) {
  // (1) Along the curve, turning a step each point.
  if (CutModePlayView* v = self.Get()) {
    co_yield FollowCurve(v->rotateCharacter, v->myBezier, v->rotateSpeed, v->oneBezierAniTime, rotateV2Count);
  }
  // (2) Onto the platform.
  CutModePlayView* v = self.Get();
  if (!v) co_return;
  const float tau = v->oneBezierAniTime;
  LandAt(v->rotateCharacter.Get(), v->aimVector, tau);
  // Held as a Ref across the waits, so the cherry hidden later belongs to the platform that was
  // landed on.
  Gs::Ref<Gs::Transform> landing = first ? v->GetNowPlatformRect() : v->GetNextPlatformRect();
  v->LandOn(landing.Get(), true);
  co_yield Gs::WaitForSeconds{tau};
  // (3)
  if (!(v = self.Get())) co_return;
  Extension::ExtPlay(v->characterFigure.Get(), kAnimIdle, true);
  v->ResetStickState();
  // The pause leaves time for the landing and fruit effects before the stage scrolls.
  co_yield v->waitHalfSec;
  // (4)
  if (!(v = self.Get())) co_return;
  // Must come before the advance below, which turns the ring and starts moving this platform away.
  HideCherry(Child(landing.Get(), kCherry));
  ++v->leaps;
  if (first) {
    v->FirstStageMove();
  } else {
    v->SetNextStagePlatformAndMove();
  }
}

void CutModePlayView::LandOn(Gs::Transform* platform, bool eatCherry) {
  if (!platform) return;
  PlayParticles(Child(platform, kDust));
  PlaySound("landing", ".mp3");
  if (!eatCherry) return;
  Gs::Transform* cherry = Child(platform, kCherry);
  // The cherry's active flag is the record of whether this stage has one, so a hidden cherry is
  // neither counted nor heard.
  if (!cherry || !cherry->gameObject()->activeSelf()) return;
  Gs::DOTween::Kill(cherry);
  // Made transparent and not deactivated, because its first child plays the particles and would be
  // switched off with it. The waiting coroutine hides the object later.
  if (auto* image = cherry->gameObject()->GetComponent<Gs::Image>()) image->color = {0, 0, 0, 0};
  if (cherry->childCount() > 0) PlayParticles(cherry->GetChild(0));
  GameGlobalModel::Instance()->AddCherryCount(1);
  PlaySound("eating_fruit", ".mp3");
}

void CutModePlayView::FirstStageMove() {
  Gs::Transform* layer = playMove.Get();
  if (!layer) return;
  Gs::Ref<CutModePlayView> self = this;
  // Input opens when the slide ends, as it does after a normal advance.
  GameUIHelper::DOAnchorPos(layer, playMovePlayPos, firstMoveTime)->OnComplete([self] {
    if (CutModePlayView* v = self.Get()) v->characterState = State::Grow;
  });
}

// A retry on the same platform. It fills the curve members itself instead of calling
// StartLeapCurve, since a hop's time and height are fixed and not planned from a distance.
void CutModePlayView::JustSituJumpAni() {
  ResetJumpAbout();
  Gs::Transform* platform = GetNowPlatformRect();
  Gs::Transform* holder = rotateCharacter.Get();
  if (!platform || !holder) return;
  const Gs::Vector2 base = platform->anchoredPosition;
  const float top = base.y + platform->sizeDelta.y + characterOffSetY;
  aimVector = {base.x, top};
  rotateSpeed = 2.0f * normalRotateAngle;
  // The hop time is shared equally among the curve's steps: 0.6 s over 30 steps is 0.02 s a step,
  // which is also the length of the landing wait.
  oneBezierAniTime = situJumpTime / rotateV2Count;
  // The control point lies straight above the landing point by situJumpHeight: with the top at 430
  // and a height of 300 it is at 730.
  myBezier = MyBezier(holder->anchoredPosition, Gs::Vector2{base.x, base.y + layout.situJumpHeight + platform->sizeDelta.y + characterOffSetY},
                      aimVector, static_cast<float>(rotateV2Count));
  StartCoroutine(RealSituJump(Gs::Ref<CutModePlayView>(this)));
}

Gs::Routine CutModePlayView::RealSituJump(Gs::Ref<CutModePlayView> self) {
  if (CutModePlayView* v = self.Get()) {
    co_yield FollowCurve(v->rotateCharacter, v->myBezier, v->rotateSpeed, v->oneBezierAniTime, rotateV2Count);
  }
  CutModePlayView* v = self.Get();
  if (!v) co_return;
  const float tau = v->oneBezierAniTime;
  LandAt(v->rotateCharacter.Get(), v->aimVector, tau);
  // No cherry is taken on a hop, as the hero lands where it already stood.
  v->LandOn(v->GetNowPlatformRect(), false);
  co_yield Gs::WaitForSeconds{tau};
  if (!(v = self.Get())) co_return;
  Extension::ExtPlay(v->characterFigure.Get(), kAnimIdle, true);
  v->ResetStickState();
  // Only a swing that ended on the platform has its melon put back here; after other misses this
  // routine leaves the melons alone.
  if (v->failReason == FailReason::ClickPlatform) v->ResetWatermelon();
  ++v->hops;
  // Set last, when the stick has its starting size again. The ring has not turned, so the same
  // stage is played once more.
  v->characterState = State::Grow;
}

// ---------------------------------------------------------------------------
// [SECTION] The fall and the fail screen
// ---------------------------------------------------------------------------

void CutModePlayView::CharacterFallDownAni() {
  characterState = State::Fall;
  PlaySound("dead", ".wav");
  Gs::Transform* holder = rotateCharacter.Get();
  if (!holder) return;
  Gs::Ref<CutModePlayView> self = this;
  // The goal lies two canvas heights down, y -2560 for a height of 1280, to carry the hero out of
  // view. The shake starts only after that.
  GameUIHelper::DOAnchorPos(holder, {holder->anchoredPosition.x, -2 * CanvasHeight()}, 0.6f)->OnComplete([self] {
    if (CutModePlayView* v = self.Get()) v->shakeStart = true;
  });
}

void CutModePlayView::ShakeCamera() {
  // Takes one step per frame from Update and returns early until the step reports that the shake
  // is over.
  if (!RunViewParts::ShakeCameraStep(mainCamera.Get(), nowShakeCount, shakeAimCount, shakeDelta)) return;
  // Cleared before the screen opens, so Update does not come back here and open it again.
  shakeStart = false;
  OpenFailView();
}

void CutModePlayView::OpenFailView() {
  // False: the fail screen keeps the cut mode's best.
  RunViewParts::OpenFailScreen(playViewModel ? playViewModel->NowCompleteLevel() : 0, false, "CutModePlayView");
}

// ---------------------------------------------------------------------------
// [SECTION] Small helpers and the probe
// ---------------------------------------------------------------------------

Gs::Transform* CutModePlayView::GetNowPlatformRect() const {
  // Indexes without a check: the ring index must stay within 0 to 2, which the modulo steps, the
  // reset and SetNowStandPlatformIndex keep.
  return allPlatforms[static_cast<size_t>(nowStandPlatformIndex)].Get();
}

Gs::Transform* CutModePlayView::GetNextPlatformRect() const {
  return allPlatforms[static_cast<size_t>((nowStandPlatformIndex + 1) % 3)].Get();
}

void CutModePlayView::SetNowStandPlatformIndex(int index) {
  // Values outside the ring are ignored, and the current index stays.
  if (index >= 0 && index <= 2) nowStandPlatformIndex = index;
}

Gs::Transform* CutModePlayView::FgRect(int index) const {
  if (index < 0 || index > 2) return nullptr;
  Gs::Image* image = allFgs[static_cast<size_t>(index)].Get();
  return image ? image->transform() : nullptr;
}

float CutModePlayView::StickLength() const {
  Gs::Transform* stick = stick1.Get();
  // The length is the stick's height; the x size is its thickness.
  return stick ? stick->sizeDelta.y : 0;
}

Gs::Vector2 CutModePlayView::HandPoint() const {
  Gs::BoneFollower* hand = handFollower.Get();
  // Adds the same offset that Swing adds when it moves the pivot. Without a follower the result is
  // that offset alone.
  return (hand ? hand->transform()->anchoredPosition : Gs::Vector2{0, 0}) + figureJumpV2;
}

float CutModePlayView::CanvasHeight() const { return layout.height; }

// The figure itself, not rotateCharacter, which carries it through the jumps. A swing moves it
// under jumpRotate for a while.
Gs::Transform* CutModePlayView::Hero() const {
  Gs::FigureGraphic* figure = characterFigure.Get();
  return figure ? figure->transform() : nullptr;
}

Gs::Transform* CutModePlayView::MelonChild(int slot, const char* name) const {
  // A bad slot gives null, like a missing child, so callers need a single test.
  if (slot < 0 || slot >= CutRules::kSlotCount) return nullptr;
  return Child(allWatermelons[static_cast<size_t>(slot)].Get(), name);
}

// Copies the run's state into a plain struct without changing anything. Parts that are missing
// leave the struct's default values.
CutModePlayView::RunProbe CutModePlayView::Probe() const {
  RunProbe p;
  p.state = characterState;
  p.score = playViewModel ? playViewModel->NowCompleteLevel() : 0;
  p.failCount = failCount;
  p.failReason = failReason;
  p.isPerfectCut = isPerfectCut;
  p.hitUpPlatform = hitUpPlatform;
  p.needAddScore = needAddScore;
  p.canvasWidth = layout.width;
  p.canvasHeight = layout.height;
  p.stickLength = StickLength();
  p.minStickLength = minStickLength;
  p.maxStickLength = maxStickLength;
  p.oneWayGrowTime = oneWayGrowTime;
  p.nowGrowTime = nowGrowTime;
  p.hand = HandPoint();
  if (Gs::Transform* cur = GetNowPlatformRect()) {
    p.nowPlatformX = cur->anchoredPosition.x;
    p.nowPlatformHeight = cur->sizeDelta.y;
  }
  if (Gs::Transform* next = GetNextPlatformRect()) {
    p.nextPlatformX = next->anchoredPosition.x;
    p.nextPlatformHeight = next->sizeDelta.y;
    if (Gs::Transform* cherry = Child(next, kCherry)) p.nextCherryShown = cherry->gameObject()->activeSelf();
  }
  for (int i = 0; i < CutRules::kSlotCount; ++i) {
    auto& m = p.melons[static_cast<size_t>(i)];
    m.occupied = stageAllWatermelonState[static_cast<size_t>(i)];
    // Looked up with find, because indexing the map would insert an entry and is not possible in a
    // const method. A slot without a config keeps its default radius and centre.
    if (auto it = stageAllWatermelonConfig.find(i); it != stageAllWatermelonConfig.end()) {
      m.radius = it->second.first;
      m.centre = it->second.second;
    }
  }
  if (Gs::Transform* holder = rotateCharacter.Get()) {
    // Position and angle are the holder's. During a swing the figure tilts under the pivot
    // instead, so that tilt does not show here until a jump takes it over.
    p.heroPosition = holder->anchoredPosition;
    p.heroRotationZ = ZDegrees(holder);
  }
  p.shaking = shakeStart;
  p.swings = swings;
  p.leaps = leaps;
  p.hops = hops;
  return p;
}
