/*
 * Runs a classic game as a state machine: Wait, Grow while the pointer is held, Kick after
 * release, Move during the walk, then Wait again after a scroll or Fall after a miss. Pointer
 * events start and end the growth, Update carries the growth, the walk checks and the closing
 * camera shake, and tween callbacks move between the other states. ClassicRules supplies the
 * numbers, RunViewParts the shared visuals, and playViewModel holds the score and the cherry not
 * yet settled. Three platforms and two sticks are recycled through their indices, so much of the
 * code depends on whether it runs before or after an index advances.
 */
#include "game/classic/PlayView.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/template/UITemplate.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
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
#include "helper/asset/AssetManager.h"
#include "helper/language/SimpleLanguageManager.h"
#include "helper/store/UserFileData.h"

using VoGameFrameworkHelper::AssetManager;
using VoGameFrameworkHelper::AudioHelper;
using VoGameFrameworkHelper::SimpleLanguageManager;
using VoGameFrameworkHelper::UserFileData;
using State = PlayView::PlayViewCharacterState;

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Content names
// ---------------------------------------------------------------------------

constexpr const char* kFgAtlas = "GameFgAtlas";
constexpr const char* kAnimIdle = "1idle";
constexpr const char* kAnimGrow = "2elongation";
constexpr const char* kAnimKick = "3fall down";
constexpr const char* kAnimWalk = "4walk";
constexpr const char* kRedArea = "RedArea";
constexpr const char* kExtraAddText = "ExtraAddText";
// A dark grey at full alpha. Assigning it on a reset also undoes the fade that hides the tip after
// a crossing.
const Gs::Color kTipsColor{0.196f, 0.196f, 0.196f, 1};
// Where the play layer rests at home and in play: at home it is centred and
// lowered; in play its origin sits this far from the screen's left edge.
constexpr float kHomeLayerY = -122;
constexpr float kPlayLayerLeftInset = ClassicRules::kPlayLayerLeftInset;

struct Clip {
  const char* name;
  const char* suffix;
};

// Heroes with a voice of their own kick with their own sound.
Clip KickClip(int hero) {
  switch (hero) {
    case 18: return {"kick_18", ".ogg"};
    case 19: return {"kick_19", ".ogg"};
    case 20: return {"kick_20", ".ogg"};
    case 24:
    case 25: return {"kick_24", ".ogg"};
    case 26: return {"kick_19", ".ogg"};
    default: return {"kick", ".wav"};  // 21 to 23 and every other hero
  }
}

std::string FormatRotation(const Gs::Quaternion& q) {
  // For a unit rotation each value takes at most 8 characters, so the text is about 40 long;
  // snprintf would cut anything longer than the buffer.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(q.x), static_cast<double>(q.y),
                static_cast<double>(q.z), static_cast<double>(q.w));
  return buffer;
}

void PlaySound(const char* name, const char* suffix) { GameUIHelper::PlayOneTimeEffectCilp(name, suffix); }

// These helpers read a missing node as 0, so the rules can be called without a check for each
// part.
float X(const Gs::Transform* t) { return t ? t->anchoredPosition.x : 0; }
float Width(const Gs::Transform* t) { return t ? t->sizeDelta.x : 0; }
ClassicRules::Platform PlatformOf(const Gs::Transform* t) { return {X(t), Width(t)}; }

// A curve of the curve root as an ease; the tween keeps its default without one.
template <class Handle>
void EaseByCurve(const Handle& tween, const char* curveName) {
  if (CurveMono* curve = CurveManager::GetInstance()->GetCurve(curveName)) tween->SetEase(curve->curve);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Creation and the template's parts
// ---------------------------------------------------------------------------

void PlayView::DeclareReferences(Gs::TemplateReferences& refs) {
  // Start copies the strips, platforms and sticks into their arrays, so these references must be
  // bound before then.
  RunViewParts::BindStageParts(refs, fgImg1, fgImg2, fgImg3, playMove, platform1, platform2, platform3);
  refs.Bind("PlayMove/Stick1", stick1);
  refs.Bind("PlayMove/Stick2", stick2);
  refs.Bind("PlayMove/Cherry", cherryRect);
  refs.Bind("PlayMove/Hero", characterFigure);
  RunViewParts::BindPanels(refs, sucBg, completeCountText, cherryCountBg, cherryCountText, tipsText, perfectText);
  refs.Bind("MaxStickLength", maxStickLengthMark);
  refs.Bind("PerfectLength", perfectLengthMark);
  refs.Bind("PlatformHalfSizeX", platformHalfSizeXMark);
}

void PlayView::Awake() {
  Mvvm::UIView::Awake();
  // Messages are taken from Awake on, before Start has made the view model and filled the arrays,
  // so code reached from a handler may meet either unset.
  AddListeners();
}

void PlayView::OnDestroy() {
  // The listeners were registered with this view's pointer, so they are removed before the base
  // class tears the view down.
  RemoveListeners();
  Mvvm::UIView::OnDestroy();
}

void PlayView::AddListeners() {
  listeners.Add(MsgDef::AfterRefreshBg, this, &PlayView::OnAfterRefreshBg);
  listeners.Add(MsgDef::ChangeStateToPlay, this, &PlayView::OnChangeStateToPlay);
  listeners.Add(MsgDef::ChangeStateToHome, this, &PlayView::OnChangeStateToHome);
  listeners.Add(MsgDef::RestartGame, this, &PlayView::OnRestartGame);
  listeners.Add(MsgDef::ChangeSkin, this, &PlayView::OnChangeSkin);
  listeners.Add(MsgDef::CherryCountChanged, this, &PlayView::OnCherryCountChanged);
  listeners.Add(MsgDef::WatchPlayRewardSuc, this, &PlayView::OnWatchPlayRewardSuc);
  listeners.Add(MsgDef::ChangeStateToCutModePlay, this, &PlayView::OnChangeStateToCutModePlay);
  listeners.Add(MsgDef::ChangeStateToHomeFromCut, this, &PlayView::OnChangeStateToHomeFromCut);
}

void PlayView::RemoveListeners() { listeners.RemoveAll(); }

void PlayView::Start() {
  // 1. The recycled parts, in order.
  allFgs = {fgImg1, fgImg2, fgImg3};
  // The order fixes the ring: the platform after index i is (i + 1) % 3, and a reset begins on the
  // first.
  allPlatforms = {platform1, platform2, platform3};
  allSticks = {stick1, stick2};

  // 2. The foreground art.
  fgSpriteAtlas = AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(
      AssetBundleDef::SpriteAtlasAssetFileName, AssetBundleDef::SpriteAtlasAssetBundleName, kFgAtlas, false,
      ".spriteatlas");
  RefreshAllFg();

  // 3. The screen's measures.
  const float w = CanvasWidth();
  const float h = CanvasHeight();
  // A stick may grow as long as the screen's longer side, whichever way the screen is turned.
  maxStickLength = std::max(w, h);
  homePlayMovePos = {0, kHomeLayerY};
  // The layer's origin is the first platform's position, so it is measured from the canvas centre
  // to the left edge plus the inset: for a canvas 1000 wide, -500 plus the inset.
  platformPlayPos = {-0.5f * w + kPlayLayerLeftInset, 0};
  // New platforms start here, well to the right, and slide in to the position drawn for them.
  platformWaitToMoveInPos = {2 * w - maxPlatformSizeX, 0};
  oneTimeMoveDistance = aimMoveToforwardFgDistance / aimMoveCount;

  // 4. The camera the shake moves.
  if (Gs::Transform* canvas = GameGlobalModel::Instance()->GetMainCanvasRect()) {
    if (Gs::Transform* cam = canvas->Find("Camera")) mainCamera = cam->gameObject()->GetComponent<Gs::Camera>();
  }

  // 5. The score, shown one way in the score text.
  Gs::Ref<PlayView> self = this;
  // The score must be bound before the reset below, which writes 0 into the view model.
  playViewModel = RunViewParts::BindScore(*this, completeCountText, [self] {
    if (PlayView* v = self.Get()) v->OnScoreChangeAni();
  });

  // 6. A fresh run on the first platform.
  ResetAllGameConfig();
  ShowCherryCount(0);
  RefreshText();
  ScreenAdaption();

  // 7. The layout markers are for building the template only.
  for (Gs::Transform* mark : {maxStickLengthMark.Get(), perfectLengthMark.Get(), platformHalfSizeXMark.Get()}) {
    SetNodeActive(mark, false);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Run state: reset, home and play, restart, skins, foregrounds
// ---------------------------------------------------------------------------

void PlayView::ResetAllGameConfig() {
  // Returns the run to its starting layout: score 0, no pending cherry, empty sticks and one
  // full-width platform at x = 0. It does not place the layer or the hero; ToHomeState and
  // RestartGame do that afterwards. The platform index comes first because later lines look up the
  // current platform.
  nowStandPlatformIndex = 0;
  SetNowUseStick(0);
  nowNeedMoveToForwardFgIndex = 0;
  // Besides the skin this puts characterState back to Wait, which is how a run that ended in Fall
  // accepts a press again.
  ChangeSkin();
  if (playViewModel) playViewModel->SetNowCompleteLevel(0);
  nowPressTime = 0;
  if (playViewModel) playViewModel->ResetTempCherry();
  for (const auto& stick : allSticks) {
    if (Gs::Transform* s = stick.Get()) {
      s->anchoredPosition = {0, 0};
      s->sizeDelta = {0, 0};
    }
  }
  for (size_t i = 0; i < allPlatforms.size(); ++i) {
    if (Gs::Transform* p = allPlatforms[i].Get()) {
      p->sizeDelta = maxPlatformSize;
      p->anchoredPosition = {0, 0};
      // The other two platforms stay hidden until CreateNextPlatformAndMoveIn brings them in.
      p->gameObject()->SetActive(i == 0);
    }
  }
  ResetAllFg();
  if (Gs::Image* cherry = cherryRect.Get()) cherry->gameObject()->SetActive(false);
  SetNodeActive(RedArea(GetNowPlatformRect()), false);
  if (Gs::Text* tips = tipsText.Get()) tips->color = kTipsColor;
}

void PlayView::ToPlayState() {
  if (Gs::Text* tips = tipsText.Get()) tips->gameObject()->SetActive(true);
  // The hero's scale, the layer, the hero's walk to its place and the incoming platform all run
  // for the same time, so the move from home to play ends together.
  if (Gs::Transform* hero = Hero()) Gs::DOScale(hero, playFigureScale, platformMoveInAndOutTime);
  if (Gs::Transform* layer = playMove.Get()) {
    Gs::Ref<PlayView> self = this;
    GameUIHelper::DOAnchorPos(layer, platformPlayPos, platformMoveInAndOutTime)->OnComplete([self] {
      // Input and Update stay shut until this is set, so a press cannot start a stick while the
      // layer is still moving.
      if (PlayView* v = self.Get()) v->firstSetComplete = true;
    });
  }
  CharacterMoveToAimPlatformPos(GetNowPlatformRect(), true, false);
  // The current platform is at x = 0 after a reset, so 0 is the base for the next position.
  CreateNextPlatformAndMoveIn(0, false);
  if (!UserFileData::Instance()->GetBoolForKey(SaveDataDef::AlreadyShowGuide, false)) {
    // The first run opens the tutorial over the run (while the content has
    // no tutorial yet, a popup that is missing opens nothing, with one warning).
    ShellUI::OpenPopup("GuideView");
  }
}

void PlayView::ToHomeState() {
  if (Gs::Text* tips = tipsText.Get()) tips->gameObject()->SetActive(false);
  if (Gs::Transform* hero = Hero()) hero->localScale = homeFigureScale;
  SetNodeActive(sucBg.Get(), false);
  // Closes input before the reset; the next entry into play opens it again when the layer has
  // arrived.
  firstSetComplete = false;
  ResetAllGameConfig();
  if (Gs::Transform* layer = playMove.Get()) layer->anchoredPosition = homePlayMovePos;
  // At home the hero stands at the middle of the first platform, on its top, and not at the
  // standing point used in play.
  if (Gs::Transform* hero = Hero()) hero->anchoredPosition = {0, static_cast<float>(playPlatformSizeY)};
}

// Places the layer, the hero and the next platform directly instead of sliding them in.
// firstSetComplete is left as it is, so play can go on without another entrance.
void PlayView::RestartGame() {
  ResetAllGameConfig();
  if (Gs::Transform* layer = playMove.Get()) layer->anchoredPosition = platformPlayPos;
  CharacterMoveToAimPlatformPos(GetNowPlatformRect(), false, true);
  CreateNextPlatformAndMoveIn(0, true);
}

void PlayView::HideView() {
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void PlayView::ShowView() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

// Reads the stored hero number, 1 if none is stored, so hero 3 uses the skin "juese_3". It also
// sets the hero upright and the state to Wait, so a call in the middle of a crossing would
// interrupt it.
void PlayView::ChangeSkin() {
  const int hero = UserFileData::Instance()->GetIntForKey(SaveDataDef::NowUseHeroIndex, 1);
  if (Gs::Transform* t = Hero()) t->localRotation = onStickV3;
  if (Gs::FigureGraphic* figure = characterFigure.Get()) {
    figure->initialSkinName = "juese_" + std::to_string(hero);
    figure->Initialize(true);
    Extension::ExtPlay(figure, kAnimIdle, true);
  }
  characterState = State::Wait;
}

void PlayView::RefreshAllFg() {
  // The art is loaded in Start, so without it the strips keep what they show.
  if (!fgSpriteAtlas) return;
  RunViewParts::RefreshFgStrips(allFgs, fgSpriteAtlas.get(), GameGlobalModel::Instance()->GetBgIndex());
}

void PlayView::ResetAllFg() { RunViewParts::ResetFgStrips(allFgs, nowMoveCount, nowNeedMoveToForwardFgIndex); }

void PlayView::RefreshText() {
  if (Gs::Text* tips = tipsText.Get()) tips->text = SimpleLanguageManager::Instance()->GetLanguageString("stickTips");
}

void PlayView::ScreenAdaption() {
  // The ratio of the real canvas height to the design height; at 0.9 the layer drops by a tenth of
  // the platform height.
  const float r = CanvasHeight() / GameGlobalModel::Instance()->baseCanvasRect.y;
  if (r < 1) {
    // A shorter screen: lower the platforms so their tops keep their place
    // against the art (the panels are pulled in below).
    const float c = (1 - r) * playPlatformSizeY;
    // Both stored positions are changed in place, so this may run only once per view: a second
    // call would lower them again.
    platformPlayPos.y -= c;
    homePlayMovePos.y -= c;
    if (Gs::Transform* layer = playMove.Get()) layer->anchoredPosition = homePlayMovePos;
  }
  RunViewParts::ScalePanels(r, cherryCountBg.Get(), sucBg.Get(), tipsText ? tipsText->transform() : nullptr,
                            perfectText ? perfectText->transform() : nullptr);
}

// ---------------------------------------------------------------------------
// [SECTION] Platforms and sticks
// ---------------------------------------------------------------------------

void PlayView::CharacterMoveToAimPlatformPos(Gs::Transform* aimRect, bool isFirstMove, bool isRestart) {
  Gs::Transform* hero = Hero();
  if (!aimRect || !hero) return;
  // The target height is the platform's own height, which puts the hero on its top, since
  // platforms rest at y = 0.
  const Gs::Vector2 target{ClassicRules::StandX(PlatformOf(aimRect)), aimRect->sizeDelta.y};
  // An earlier walk or fall is ended first, so that two tweens never pull the hero at once.
  figureMoveTween.Kill();
  // Time is distance over speed: 300 units at a speed of 600 would take 0.5 s. The field is kept
  // because MoveFgImg uses the same time for the foreground.
  normalMoveTime = (target.x - hero->anchoredPosition.x) / moveSpeed;
  if (isRestart) {
    hero->anchoredPosition = target;
  } else {
    // Entering play uses the entrance time to match the layer. A walk uses its own time, held at 0
    // when the target lies behind the hero.
    const float duration = isFirstMove ? platformMoveInAndOutTime : std::max(0.0f, normalMoveTime);
    figureMoveTween = GameUIHelper::DOAnchorPos(hero, target, duration);
    figureMoveTween->SetEase(Gs::Ease::Linear);
  }
  SetNodeActive(sucBg.Get(), true);
}

void PlayView::CreateNextPlatformAndMoveIn(float nowPlatformPosX, bool isRestart) {
  // The width is drawn first because the range of allowed positions depends on it.
  const Gs::Vector2 size = CreateNextPlatformSize();
  const float x = CreateNextPlatformPos(size.x, nowPlatformPosX);
  Gs::Transform* target = GetNextPlatformRect();
  if (!target) return;
  target->sizeDelta = size;
  if (isRestart) {
    SetNodeActive(RedArea(GetNowPlatformRect()), false);
    target->anchoredPosition = {x, 0};
    target->gameObject()->SetActive(true);
  } else {
    // The platform slides in from the right, but the cherry below is worked out from x, the place
    // where it will come to rest.
    target->anchoredPosition = platformWaitToMoveInPos;
    target->gameObject()->SetActive(true);
    GameUIHelper::DOAnchorPosX(target, x, platformMoveInAndOutTime);
  }
  // Takes resting positions, so the gap and the cherry's reach are right even while the platforms
  // are still moving.
  CreateCherry(x, size.x, nowPlatformPosX);
  Gs::Transform* red = RedArea(target);
  // The extra text is a child of the red mark and is hidden before the mark is shown, so one left
  // over from an earlier perfect does not reappear.
  SetNodeActive(red ? red->Find(kExtraAddText) : nullptr, false);
  SetNodeActive(red, true);
}

Gs::Vector2 PlayView::CreateNextPlatformSize() const {
  const int score = playViewModel ? playViewModel->NowCompleteLevel() : 0;
  const int drawEnd = ClassicRules::PlatformWidthDrawEnd(score);
  // A draw end of 0 means that no random number is taken for this score, and the width is worked
  // out from 0.
  const int k = drawEnd ? Gs::Random::Range(1, drawEnd) : 0;
  return {ClassicRules::PlatformWidthForDraw(score, k), static_cast<float>(playPlatformSizeY)};
}

float PlayView::CreateNextPlatformPos(float nextPlatformSizeX, float nowPlatformPosX) const {
  const ClassicRules::Range range =
      ClassicRules::NextPlatformXRange(nowPlatformPosX, Width(GetNowPlatformRect()), nextPlatformSizeX, CanvasWidth());
  return Gs::Random::Range(range.lower, range.upper);
}

Gs::Transform* PlayView::GetNowPlatformRect() const { return allPlatforms[static_cast<size_t>(nowStandPlatformIndex)].Get(); }

Gs::Transform* PlayView::GetNextPlatformRect() const {
  return allPlatforms[static_cast<size_t>((nowStandPlatformIndex + 1) % 3)].Get();
}

Gs::Transform* PlayView::GetNowStick() const { return allSticks[static_cast<size_t>(nowUseStickIndex)].Get(); }

void PlayView::SetNowStandPlatformIndex(int index) {
  // An index outside 0 to 2 is ignored and the old one kept, so the array lookups stay in range.
  if (index >= 0 && index <= 2) nowStandPlatformIndex = index;
}

void PlayView::AddNowStandPlatformIndex() { nowStandPlatformIndex = (nowStandPlatformIndex + 1) % 3; }

// Makes a stick current, upright and empty. The size must go back to 0 because growth continues
// from the stick's present length. An index other than 0 or 1 changes nothing.
void PlayView::SetNowUseStick(int index) {
  if (index != 0 && index != 1) return;
  nowUseStickIndex = index;
  if (Gs::Transform* stick = GetNowStick()) {
    stick->localRotation = Gs::Quaternion::identity();
    stick->sizeDelta = {0, 0};
  }
}

void PlayView::ChangeNowUseStick() { SetNowUseStick((nowUseStickIndex + 1) % 2); }

// ---------------------------------------------------------------------------
// [SECTION] Input and the per-frame step
// ---------------------------------------------------------------------------

bool PlayView::InPlayState() const {
  // Both conditions are needed: the window state can already be Play while the entrance is still
  // running.
  return firstSetComplete && GameGlobalModel::Instance()->GetNowMainWindowState() == GameGlobalModel::WindowState::Play;
}

void PlayView::OnPointerDown(Gs::PointerEventData& /*eventData*/) {
  if (!InPlayState()) return;
  if (characterState == State::Wait) {
    // Cleared for each new crossing. Until the hero arrives at the next platform, a tap may then
    // turn it over.
    alreadyInNextPlatform = false;
    nowPressTime = 0;
    Extension::ExtPlay(characterFigure.Get(), kAnimGrow, true);
    growSource = AudioHelper::Instance()->PlayEffect(AssetBundleDef::MusicAssetFileName,
                                                     AssetBundleDef::MusicAssetBundleName, "stick_grow_loop", ".wav",
                                                     true, true);
    if (Gs::Transform* stick = GetNowStick(); stick && Hero()) {
      // The stick is placed at the press, when the hero has settled after the last scroll: offset
      // to its right, with the foot at platform-top height.
      stick->anchoredPosition = {Hero()->anchoredPosition.x + stickOffsetX, Hero()->anchoredPosition.y};
    }
    characterState = State::Grow;
  } else if (characterState == State::Move) {
    // During the walk a press turns the hero over. In Kick and Fall neither branch applies, so
    // presses do nothing.
    SwitchUpsideDown();
  }
}

void PlayView::OnPointerUp(Gs::PointerEventData& /*eventData*/) {
  // Only a release that ends a growth counts; letting go after a turning tap does nothing.
  if (!InPlayState() || characterState != State::Grow) return;
  // 1. End the grow loop; the audio helper's sweep removes its channel.
  if (Gs::AudioSource* grow = growSource.Get()) {
    grow->SetLoop(false);
    grow->SetClip(nullptr);
  }
  // 2. The kick, then idle again.
  if (auto entry = Extension::ExtPlay(characterFigure.Get(), kAnimKick, false)) {
    Gs::Ref<Gs::FigureGraphic> figure = characterFigure;
    entry->Complete += [figure](Gs::TrackEntry&) { Extension::ExtPlay(figure.Get(), kAnimIdle, true); };
  }
  // 3. The stick topples into a bridge after a beat.
  Gs::Sequence drop = Gs::DOTween::Sequence();
  drop.SetTarget(this);
  // With a stick, the drop lasts twice rotateTime: one wait, then one rotation. The landing is
  // judged only after both.
  drop.AppendInterval(rotateTime);
  if (Gs::Transform* stick = GetNowStick()) {
    Gs::Tween rotate = Gs::DOLocalRotate(stick, rotateVector, rotateTime, Gs::RotateMode::Fast);
    EaseByCurve(rotate, "faster");
    drop.Append(rotate);
  }
  Gs::Ref<PlayView> self = this;
  drop.AppendCallback([self] {
    if (PlayView* v = self.Get()) {
      PlaySound("fall", ".wav");
      v->MoveAfterKick();
    }
  });
  // 4. 5.
  PlayKickSound();
  // Leaving Grow stops the lengthening at once and keeps a second release from starting another
  // drop. The state stays Kick until MoveAfterKick.
  characterState = State::Kick;
}

void PlayView::Update() {
  // Outside active play nothing advances, including a shake that has already begun.
  if (!InPlayState()) return;
  if (characterState == State::Grow) GrowStick();
  if (characterState == State::Move) CheckWalk();
  if (shakeStart) ShakeCamera();
}

void PlayView::CheckWalk() {
  // Looked at before arrival is recorded, because an upside-down hero at the platform's edge falls
  // instead of arriving.
  CheckUpsideDownAndCherry();
  // Once set, this blocks further turns until the next press that starts a stick, so taps during
  // the rest of the walk and the scroll have no effect.
  if (!alreadyInNextPlatform && Hero() &&
      Hero()->anchoredPosition.x >= ClassicRules::ArrivalX(minDistance, Width(GetNowPlatformRect()))) {
    alreadyInNextPlatform = true;
  }
}

void PlayView::GrowStick() {
  const float dt = Gs::Time::deltaTime();
  nowPressTime += dt;
  // The new length follows from the present length, the time held, this frame's time and the
  // score, and is capped by maxStickLength.
  const float length =
      ClassicRules::GrownStickLength(playViewModel->NowCompleteLevel(), nowPressTime, StickLength(), dt, maxStickLength);
  if (Gs::Transform* stick = GetNowStick()) stick->sizeDelta = {static_cast<float>(stickSizeX), length};
}

void PlayView::ShakeCamera() {
  // One step of the shake per frame; a true result ends it. The flag is cleared before the fail
  // screen opens, so it opens once per shake.
  if (!RunViewParts::ShakeCameraStep(mainCamera.Get(), nowShakeCount, shakeAimCount, shakeDelta)) return;
  shakeStart = false;
  OpenFailView();
}

void PlayView::SwitchUpsideDown() {
  // The hero can turn over only while cherries are enabled and before it reaches the next
  // platform.
  if (!GameGlobalModel::Instance()->GetCanCreateCherry() || alreadyInNextPlatform) return;
  Gs::Transform* hero = Hero();
  if (!hero) return;
  if (HeroUpright()) {
    // Half turns about y and z together equal one about x, so the hero hangs head down and still
    // faces along the bridge.
    hero->localRotation = downStickV3;
    PlaySound("roll_up_down", ".wav");
  } else if (HeroUpsideDown()) {
    hero->localRotation = onStickV3;
    PlaySound("roll_up_down", ".wav");
  } else {
    // The rotation should be exactly one of the two poses; anything else is logged and left
    // unchanged.
    Gs::Debug::LogError("The rotation " + FormatRotation(hero->localRotation) + " is exceeded expectations");
  }
}

void PlayView::CheckUpsideDownAndCherry() {
  Gs::Transform* hero = Hero();
  if (!hero || !HeroUpsideDown()) return;
  const float hx = hero->anchoredPosition.x;
  // The edge is found from the gap and the current platform's width, which relies on SucStick or
  // CreateCherry having stored the gap in minDistance.
  if (hx >= ClassicRules::ArrivalX(minDistance, Width(GetNowPlatformRect()))) {
    // Upside down into the next platform: the run ends, whatever the bridge.
    CharacterFallDownAni();
    return;
  }
  Gs::Image* cherry = cherryRect.Get();
  // TempCherry keeps one cherry from being taken on every frame the hero spends within reach.
  if (!cherry || !cherry->gameObject()->activeSelf() || playViewModel->TempCherry()) return;
  if (!ClassicRules::InCherryReach(hx, minGetCherryPosX, maxGetCherryPosX)) return;
  // The cherry is only pending for now. It is settled in MoveToNextPlatform after a completed
  // crossing, and the fall does not take that path.
  playViewModel->PlayerGetTempCherry();
  cherryEatSeq.Kill();
  // Made invisible, not inactive, because the effect is its child and has to stay visible for 1.2
  // s.
  cherry->color = {1, 1, 1, 0};
  SetNodeActive(CherryEffect(), true);
  cherryEatSeq = Gs::DOTween::Sequence();
  cherryEatSeq.SetTarget(this);
  Gs::Ref<PlayView> self = this;
  cherryEatSeq.AppendInterval(1.2f).AppendCallback([self] {
    PlayView* v = self.Get();
    if (!v) return;
    v->SetNodeActive(v->CherryEffect(), false);
    if (Gs::Image* c = v->cherryRect.Get()) c->gameObject()->SetActive(false);
  });
  PlaySound("eating_fruit", ".mp3");
}

void PlayView::PlayKickSound() const {
  // With no hero stored, number 1 is used and gets the common kick.
  const Clip clip = KickClip(UserFileData::Instance()->GetIntForKey(SaveDataDef::NowUseHeroIndex, 1));
  PlaySound(clip.name, clip.suffix);
}

// ---------------------------------------------------------------------------
// [SECTION] Landing, walking, scrolling, falling
// ---------------------------------------------------------------------------

bool PlayView::SucStick() {
  // Judges the fallen stick and stores the gap and the perfect flag as well as returning success.
  // It must run before the index advances, as it compares the current platform with the next. The
  // stick's length is its height, which the rotation leaves alone.
  const ClassicRules::Landing landing =
      ClassicRules::JudgeLanding(PlatformOf(GetNowPlatformRect()), PlatformOf(GetNextPlatformRect()), StickLength());
  minDistance = landing.gap;
  perfectStick = landing.perfect;
  return landing.success;
}

void PlayView::MoveAfterKick() {
  Extension::ExtPlay(characterFigure.Get(), kAnimWalk, true);
  characterState = State::Move;
  Gs::Ref<PlayView> self = this;
  if (SucStick()) {
    if (perfectStick) {
      PlaySound("perfect", ".mp3");
      ShowPerfectAni();
    }
    // This creates the walk tween to which the next line adds its completion, so the two must stay
    // in this order.
    CharacterMoveToAimPlatformPos(GetNextPlatformRect(), false, false);
    figureMoveTween->OnComplete([self] {
      PlayView* v = self.Get();
      if (!v) return;
      // The per-frame checks run before the tweens move the hero, so one long
      // frame can carry it from short of the platform to the walk's end
      // unseen: check once more where it stands, and an upside-down hero
      // falls here instead of arriving.
      v->CheckWalk();
      // The check above may just have started the fall. Going on would scroll and score a crossing
      // that failed.
      if (v->characterState != State::Move) return;
      if (Gs::FigureGraphic* figure = v->characterFigure.Get()) {
        figure->Initialize(true);
        Extension::ExtPlay(figure, kAnimIdle, true);
      }
      // The scroll comes before the swap: it moves the current stick, which must still be the
      // bridge just crossed and not the empty one.
      v->MoveToNextPlatform();
      v->ChangeNowUseStick();
    });
  } else if (Gs::Transform* hero = Hero()) {
    // A miss uses the same speed as a good walk, but ends in the fall and not in the scroll.
    figureMoveTween.Kill();
    const float hx = hero->anchoredPosition.x;
    // To five units past the stick's tip, and into the void.
    const float targetX = ClassicRules::MissedWalkEndX(hx, StickLength(), CanvasWidth());
    normalMoveTime = (targetX - hx) / moveSpeed;
    figureMoveTween = GameUIHelper::DOAnchorPos(hero, {targetX, hero->anchoredPosition.y}, normalMoveTime);
    figureMoveTween->SetEase(Gs::Ease::Linear)->OnComplete([self] {
      if (PlayView* v = self.Get()) v->CharacterFallDownAni();
    });
  }
  // Both branches have set normalMoveTime by now, so the foreground moves for as long as the hero
  // walks.
  MoveFgImg();
}

void PlayView::MoveToNextPlatform() {
  // 1. A cherry still on show goes with the scroll.
  if (Gs::Image* cherry = cherryRect.Get(); cherry && cherry->gameObject()->activeSelf()) {
    // CreateCherry may show this same node again below. Killing the pending sequence keeps its
    // delayed hiding from removing the new cherry.
    cherry->gameObject()->SetActive(false);
    SetNodeActive(CherryEffect(), false);
    cherryEatSeq.Kill();
  }
  // 2. 3. Scroll the world one platform to the left.
  Gs::Transform* cur = GetNowPlatformRect();
  Gs::Transform* next = GetNextPlatformRect();
  if (!cur || !next) return;
  // The step is measured from the two platforms: with the current at 0 and the next at 500, all
  // parts move 500 left and the new current x is again 0.
  const Gs::Vector2 d = next->anchoredPosition - cur->anchoredPosition;
  platformOutOfScreenDistance = d;
  const float newCurrentX = next->anchoredPosition.x - d.x;
  GameUIHelper::DOAnchorPos(cur, cur->anchoredPosition - d, platformMoveInAndOutTime);
  if (Gs::Transform* stick = GetNowStick()) GameUIHelper::DOAnchorPos(stick, stick->anchoredPosition - d, platformMoveInAndOutTime);
  GameUIHelper::DOAnchorPos(next, next->anchoredPosition - d, platformMoveInAndOutTime);
  if (Gs::Transform* hero = Hero()) {
    Gs::Ref<PlayView> self = this;
    GameUIHelper::DOAnchorPos(hero, hero->anchoredPosition - d, platformMoveInAndOutTime)->OnComplete([self] {
      PlayView* v = self.Get();
      if (!v) return;
      // By the time the scroll ends the index has advanced, so this is the platform just reached;
      // its mark goes out.
      v->SetNodeActive(v->RedArea(v->GetNowPlatformRect()), false);
      // Control returns to the player only here, once the hero has stopped and a stick can be
      // placed beside it.
      v->characterState = State::Wait;
      if (Gs::Text* tips = v->tipsText.Get()) GameUIHelper::DOFade(tips, 0, 0.5f);
    });
  }
  // 4. 5. The platform that scrolled off on the left comes back as the next one.
  AddNowStandPlatformIndex();
  // The resting x is passed in, since the platform itself has only begun to move.
  CreateNextPlatformAndMoveIn(newCurrentX, false);
  // 6. The crossing's points, after the new platform was drawn with the old score.
  playViewModel->SetNowCompleteLevel(playViewModel->NowCompleteLevel() + 1 + (perfectStick ? 1 : 0));
  PlaySound("score", ".mp3");
  playViewModel->CheckPlayerGetTempCherry();
}

void PlayView::MoveFgImg() {
  // Over the walk's time, whatever the distance walked.
  RunViewParts::StepFgStrips(allFgs, nowMoveCount, nowNeedMoveToForwardFgIndex, oneTimeMoveDistance,
                             std::max(0.0f, normalMoveTime));
}

void PlayView::CharacterFallDownAni() {
  characterState = State::Fall;
  // Stops the walk so that its completion cannot scroll and score; the fall then uses the same
  // handle. The state was changed first, so Update no longer checks the walk.
  figureMoveTween.Kill();
  if (Gs::Transform* stick = GetNowStick()) Gs::DOLocalRotate(stick, fallVector, platformMoveInAndOutTime, Gs::RotateMode::Fast);
  PlaySound("dead", ".wav");
  Gs::Transform* hero = Hero();
  if (!hero) return;
  Gs::Ref<PlayView> self = this;
  // The hero drops straight down to twice the canvas height below the origin, for example -2560
  // for a height of 1280, to be out of sight before the shake.
  figureMoveTween = GameUIHelper::DOAnchorPos(hero, {hero->anchoredPosition.x, -2 * CanvasHeight()}, 0.6f);
  figureMoveTween->OnComplete([self] {
    // Only raises a flag: the shake itself is done frame by frame in Update, and its end opens the
    // fail screen.
    if (PlayView* v = self.Get()) v->shakeStart = true;
  });
}

void PlayView::OpenFailView() { RunViewParts::OpenFailScreen(playViewModel->NowCompleteLevel(), true, "PlayView"); }

// ---------------------------------------------------------------------------
// [SECTION] Score, perfect, cherries
// ---------------------------------------------------------------------------

void PlayView::OnScoreChangeAni() { RunViewParts::PulseScoreText(completeCountText.Get()); }

void PlayView::ShowPerfectAni() {
  Gs::Transform* red = RedArea(GetNextPlatformRect());
  // The text node is remembered here because the index may have advanced when the badge ends, and
  // looking it up again would find another platform.
  Gs::Ref<Gs::Transform> extra = red ? red->Find(kExtraAddText) : nullptr;
  SetNodeActive(extra.Get(), true);
  Gs::Ref<PlayView> self = this;
  RunViewParts::ShowPerfectBadge(perfectText.Get(), this, [self, extra] {
    if (PlayView* v = self.Get()) v->SetNodeActive(extra.Get(), false);
  });
}

void PlayView::CreateCherry(float nextPlatformPosX, float nextPlatformSizeX, float nowPlatformPosX) {
  // The number is drawn even if no cherry follows, so each call takes one draw whatever the
  // outcome.
  const int r = Gs::Random::Range(1, 101);
  Gs::Image* cherry = cherryRect.Get();
  const float cw = cherry ? cherry->transform()->sizeDelta.x : 0;
  const ClassicRules::Platform current{nowPlatformPosX, Width(GetNowPlatformRect())};
  const float gap = ClassicRules::Gap(current, {nextPlatformPosX, nextPlatformSizeX});
  // Stored before the early return, since the arrival check needs the gap with or without a
  // cherry.
  minDistance = gap;
  const int score = playViewModel ? playViewModel->NowCompleteLevel() : 0;
  if (!cherry || !ClassicRules::GapTakesCherry(gap, cw, score, GameGlobalModel::Instance()->GetCanCreateCherry())) return;
  const float x = ClassicRules::CherryCentreX(r, gap, cw, current);
  Gs::Transform* t = cherry->transform();
  // It slides in with the new platform.
  t->anchoredPosition = {x + (platformWaitToMoveInPos.x - nextPlatformPosX), static_cast<float>(cherryPosY)};
  GameUIHelper::DOAnchorPos(t, {x, static_cast<float>(cherryPosY)}, platformMoveInAndOutTime);
  // The reach is the cherry's width around its resting place: 270 to 330 for one 60 wide at 300.
  minGetCherryPosX = x - cw / 2;
  maxGetCherryPosX = x + cw / 2;
  cherry->gameObject()->SetActive(true);
  // Restores the alpha that eating set to 0; the node is reused for each cherry.
  cherry->color = Gs::Color::white();
}

void PlayView::ShowCherryCount(int addCount) {
  RunViewParts::ShowCherryCount(cherryCountText.Get(), GameGlobalModel::Instance()->GetCherryCount(), addCount);
}

void PlayView::ShowAddCherryAni() { RunViewParts::PulseCherryBadge(cherryCountText.Get()); }

// ---------------------------------------------------------------------------
// [SECTION] Small helpers and the probe
// ---------------------------------------------------------------------------

Gs::Transform* PlayView::FgRect(int index) const {
  // Any index outside 0 to 2 gives null instead of reading past the array.
  if (index < 0 || index > 2) return nullptr;
  Gs::Image* image = allFgs[static_cast<size_t>(index)].Get();
  return image ? image->transform() : nullptr;
}

float PlayView::CanvasWidth() const {
  Gs::Transform* canvas = GameGlobalModel::Instance()->GetMainCanvasRect();
  const float w = canvas ? canvas->rect().width : 0;
  // A missing canvas, or one not yet laid out with a width of 0, falls back to the design size, so
  // measures built on it do not collapse to 0.
  return w == 0 ? GameGlobalModel::Instance()->baseCanvasRect.x : w;
}

float PlayView::CanvasHeight() const {
  Gs::Transform* canvas = GameGlobalModel::Instance()->GetMainCanvasRect();
  const float h = canvas ? canvas->rect().height : 0;
  return h == 0 ? GameGlobalModel::Instance()->baseCanvasRect.y : h;
}

float PlayView::StickLength() const {
  Gs::Transform* stick = GetNowStick();
  // The length is always the height of the node, also when it lies flat, because rotating does not
  // change its size.
  return stick ? stick->sizeDelta.y : 0;
}

bool PlayView::HeroUpright() const {
  Gs::Transform* hero = Hero();
  // Compares rotations by dot product: about 1 for the same pose and 0 for the opposite one, with
  // a little room for rounding.
  return hero && Gs::Quaternion::Dot(hero->localRotation, onStickV3) > 0.999999f;
}

bool PlayView::HeroUpsideDown() const {
  Gs::Transform* hero = Hero();
  return hero && Gs::Quaternion::Dot(hero->localRotation, downStickV3) > 0.999999f;
}

Gs::Transform* PlayView::Hero() const {
  Gs::FigureGraphic* figure = characterFigure.Get();
  return figure ? figure->transform() : nullptr;
}

Gs::Transform* PlayView::CherryEffect() const {
  Gs::Image* cherry = cherryRect.Get();
  // The effect is by convention the cherry's first child; without a child there is none, and
  // SetNodeActive accepts the null.
  if (!cherry || cherry->transform()->childCount() == 0) return nullptr;
  return cherry->transform()->GetChild(0);
}

Gs::Transform* PlayView::RedArea(Gs::Transform* platform) const { return platform ? platform->Find(kRedArea) : nullptr; }

void PlayView::SetNodeActive(Gs::Transform* node, bool active) const {
  // Ignores null and skips nodes that already have the wanted state, so it can be called
  // repeatedly.
  if (node && node->gameObject()->activeSelf() != active) node->gameObject()->SetActive(active);
}

PlayView::RunProbe PlayView::Probe() const {
  // A copy of the run at this moment, taken without changing anything. Values whose node is
  // missing keep the defaults of RunProbe.
  RunProbe p;
  p.state = characterState;
  p.inPlayState = InPlayState();
  p.score = playViewModel ? playViewModel->NowCompleteLevel() : 0;
  p.canvasWidth = CanvasWidth();
  p.canvasHeight = CanvasHeight();
  if (Gs::Transform* cur = GetNowPlatformRect()) {
    p.currentPlatformX = X(cur);
    p.currentPlatformWidth = Width(cur);
  }
  if (Gs::Transform* next = GetNextPlatformRect()) {
    p.nextPlatformX = X(next);
    p.nextPlatformWidth = Width(next);
    p.nextPlatformActive = next->gameObject()->activeSelf();
  }
  p.stickLength = StickLength();
  p.pressTime = nowPressTime;
  p.maxStickLength = maxStickLength;
  if (Gs::Transform* hero = Hero()) {
    p.heroX = hero->anchoredPosition.x;
    p.heroY = hero->anchoredPosition.y;
  }
  p.heroUpright = HeroUpright();
  p.heroUpsideDown = HeroUpsideDown();
  p.alreadyInNextPlatform = alreadyInNextPlatform;
  p.minDistance = minDistance;
  p.perfectStick = perfectStick;
  if (Gs::Image* cherry = cherryRect.Get()) p.cherryShown = cherry->gameObject()->activeSelf();
  p.cherryMinX = minGetCherryPosX;
  p.cherryMaxX = maxGetCherryPosX;
  // Tells whether a cherry was taken on this crossing and is not yet settled; without a view model
  // it is false.
  p.cherryPending = playViewModel && playViewModel->TempCherry();
  p.canCreateCherry = GameGlobalModel::Instance()->GetCanCreateCherry();
  return p;
}
