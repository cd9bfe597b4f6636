/*
 * Plays a looping demonstration of the cut mode until the player closes it. Start lays out the
 * stage and enters RunState, which runs AutoGrowUpAndMove: the stick grows, swings and slices,
 * then Jump starts a coroutine that follows the curve, lands and calls SetAndMovePlatformByIndex,
 * whose callback enters RunState again. nowStandPlatformIndex gives the same three platforms their
 * changing roles, and haveCherry carries a choice from one state to the next set-up. Delayed steps
 * hold a Gs::Ref instead of a raw pointer, so they do nothing once their target is gone.
 */
#include "game/cut/SlashGuideView.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/render/Material.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/messenger/Messenger.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/cut/CutMotion.h"
#include "game/cut/CutNames.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "game/ui/ImageRingCircle.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/language/SimpleLanguageManager.h"
#include "helper/store/UserFileData.h"

using VoGameFramework::Core::Messenger;
using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::SimpleLanguageManager;
using VoGameFrameworkHelper::UserFileData;
using namespace CutMotion;
using namespace CutNames;

void SlashGuideView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("PlayMove/Platform1", platformRect1);
  refs.Bind("PlayMove/Platform2", platformRect2);
  refs.Bind("PlayMove/Platform3", platformRect3);
  refs.Bind("PlayMove/Watermelon1", watermelon1);
  BindHeroRig(refs, rotateCharacter, jumpRotate, characterFigure, rotateSetPovitHelper, povitFollower, handFollower,
              stick1, stickShadow);
  refs.Bind("PlayBtn", playBtn);
  refs.Bind("PlayBtn/PlayText", playText);
  refs.Bind("ClickHand", clickEffect);
  refs.Bind("Title", titleText);
  refs.Bind("WhiteMask", whiteMask);
}

// 1. The ring and the button.
void SlashGuideView::Awake() {
  Mvvm::UIView::Awake();
  allPlatforms = {platformRect1, platformRect2, platformRect3};
  Gs::Ref<SlashGuideView> self = this;
  EventTriggerListener::RigisterButtonEvent(
      playBtn.Get(),
      [self](Gs::GameObject*) {
        if (SlashGuideView* v = self.Get()) v->CloseView();
      },
      0, true);
}

// 2. Before the first frame.
void SlashGuideView::Start() {
  if (Gs::FigureGraphic* figure = characterFigure.Get()) {
    figure->transform()->localRotation = Gs::Quaternion::identity();
    figure->initialSkinName = "juese_1";
    figure->Initialize(true);
    figure->Update(0);
    Extension::ExtPlay(figure, kAnimIdle, true);
    figure->transform()->pivot = {0.5f, 0.5f};
  }
  for (Gs::BoneFollower* follower : {handFollower.Get(), povitFollower.Get()}) {
    if (follower) follower->SetBone("juese1");
  }
  SimpleLanguageManager* language = SimpleLanguageManager::Instance();
  if (Gs::Text* t = titleText.Get()) t->text = language->GetLanguageString("guideTitle");
  if (Gs::Text* t = playText.Get()) t->text = language->GetLanguageString("guidePlay");
  if (Gs::Transform* stick = stick1.Get()) stick->sizeDelta = {static_cast<float>(stickSizeX), minStickLength};
  SetActive(clickEffect.Get(), false);
  haveCherry = true;
  canClose = false;
  Gs::Ref<SlashGuideView> self = this;
  // On this first call the callback runs at once, inside Start, so the stick size and both flags
  // must be set before it. The set-up shows the first cherry before RunState(1) clears haveCherry
  // for the stage after.
  SetAndMovePlatformByIndex([self] {
    if (SlashGuideView* v = self.Get()) v->RunState(1);
  });
  // Grey rate 1 marks the button as not yet usable; the coroutine sets it to 0 together with
  // canClose.
  SetPlayButtonRate(1);
  ScreenAdaption();
}

void SlashGuideView::Update() {
  if (isUpdate) FanFollowStick(stickShadow.Get(), stick1.Get());
}

void SlashGuideView::CloseView() {
  // Clicks are ignored until the demonstration has shown a landing without a cherry, and closed
  // keeps a second click from broadcasting and destroying again.
  if (!canClose || closed) return;
  closed = true;
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::AlreadyShowCutGuide, true);
  Messenger::Broadcast(MsgDef::CloseCutGuide);
  GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(this));
}

// 4. Two states alternate; the flag they set is read by the next stage set-up,
// so every second landing finds a cherry, starting with the first.
void SlashGuideView::RunState(int state) {
  Gs::Ref<SlashGuideView> self = this;
  // Start's set-up shows a cherry; state 1 lands on it and asks for none; state 2 lands on the
  // bare platform and asks for one again.
  haveCherry = state != 1;
  AutoGrowUpAndMove([self, state] {
    if (SlashGuideView* v = self.Get()) v->RunState(state == 1 ? 2 : 1);
  });
}

// Offset 0 is the platform stood on, 1 the next and 2 the waiting one; with index 2 these are the
// third, first and second entries.
Gs::Transform* SlashGuideView::Platform(int offset) const {
  return allPlatforms[static_cast<size_t>((nowStandPlatformIndex + offset) % 3)].Get();
}

// 3. Stage set-up.
void SlashGuideView::SetAndMovePlatformByIndex(std::function<void()> afterMove) {
  Gs::Transform* now = Platform(0);
  Gs::Transform* next = Platform(1);
  Gs::Transform* wait = Platform(2);
  if (!now || !next || !wait) return;
  if (Gs::Transform* cherry = Child(next, kCherry)) {
    if (haveCherry) {
      ShowBobbingCherry(cherry);
    } else {
      SetActive(cherry, false);
    }
  }
  Gs::Transform* fruit = Child(watermelon1.Get(), "Sub1");
  Bob(fruit);
  if (!alreadyInit) {
    alreadyInit = true;
    now->anchoredPosition = {static_cast<float>(nowStandPlatformPosX), basePlatformPosY};
    next->anchoredPosition = {static_cast<float>(nextPlatformPosX), basePlatformPosY};
    wait->anchoredPosition = {static_cast<float>(waitPlatfromPosX), basePlatformPosY};
    if (Gs::Transform* hero = rotateCharacter.Get()) hero->anchoredPosition = heroRestPos;
    if (Gs::Transform* melon = watermelon1.Get()) melon->anchoredPosition = watermelonRestPos;
    SetActive(fruit, true);
    if (afterMove) afterMove();
    return;
  }
  Gs::Ref<Gs::Transform> nowRef = now, waitRef = wait;
  GameUIHelper::DOAnchorPos(now, {static_cast<float>(nowStandPlatformPosX), basePlatformPosY}, moveTime)
      ->OnComplete([nowRef] { SetActive(Child(nowRef.Get(), "RedArea"), false); });
  if (Gs::Transform* melon = watermelon1.Get()) {
    // The melon's start is offset from the next platform's present place, read before that
    // platform's own slide begins, so the two come in together.
    melon->anchoredPosition = {next->anchoredPosition.x - moveDistance / 2.0f, watermelonRestPos.y};
    GameUIHelper::DOAnchorPos(melon, watermelonRestPos, moveTime);
    SetActive(fruit, true);
  }
  GameUIHelper::DOAnchorPos(next, {static_cast<float>(nextPlatformPosX), basePlatformPosY}, moveTime);
  // The platform just left slides out, then jumps to the waiting place, from where it comes in as
  // the next platform one stage later.
  GameUIHelper::DOAnchorPos(wait, {static_cast<float>(moveOutPlatformPosX), basePlatformPosY}, moveTime)
      ->OnComplete([waitRef] {
        if (Gs::Transform* w = waitRef.Get()) w->anchoredPosition = {static_cast<float>(waitPlatfromPosX), basePlatformPosY};
      });
  if (Gs::Transform* hero = rotateCharacter.Get()) GameUIHelper::DOAnchorPos(hero, heroRestPos, moveTime);
  Gs::Ref<SlashGuideView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  seq.AppendInterval(moveTime).AppendCallback([self] {
    SlashGuideView* v = self.Get();
    if (!v) return;
    if (Gs::FigureGraphic* figure = v->characterFigure.Get()) {
      figure->Initialize(true);
      Extension::ExtPlay(figure, kAnimIdle, true);
    }
  });
  seq.AppendInterval(waitToNextStateTime).AppendCallback(std::move(afterMove));
}

// 5. One stage.
void SlashGuideView::AutoGrowUpAndMove(std::function<void()> action) {
  // Times count from the start of growth: the swing and slice begin at growTime, the hand hides
  // quickHitTime later, and the jump follows once the swing is over.
  Gs::Ref<SlashGuideView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  if (Gs::Transform* stick = stick1.Get()) {
    Gs::Tween grow = GameUIHelper::DOSizeDelta(stick, aimStickSize, growTime);
    grow->SetEase(Gs::Ease::Linear);
    seq.Insert(0, grow);
  }
  seq.InsertCallback(growTime, [self] {
    SlashGuideView* v = self.Get();
    if (!v) return;
    SetActive(v->clickEffect.Get(), true);
    Extension::ExtPlay(v->characterFigure.Get(), kAnimSwing, true);
    PlaySound("slice_nothing", ".mp3");
    // The pivot is placed as for the run's swing, but no tilt follows here.
    PlaceSwingPivot(v->rotateSetPovitHelper.Get(), v->rotateCharacter.Get(), v->jumpRotate.Get());
    // Swing sizes its fan from the stick's current length, so it has to wait for the growth to
    // end.
    v->Swing();
    v->Slice();
  });
  seq.InsertCallback(growTime + quickHitTime, [self] {
    if (SlashGuideView* v = self.Get()) SetActive(v->clickEffect.Get(), false);
  });
  seq.InsertCallback(growTime + quickHitTime + waitHitTime + 0.05f, [self, action = std::move(action)] {
    SlashGuideView* v = self.Get();
    if (!v) return;
    if (Gs::Transform* stick = v->stick1.Get()) stick->sizeDelta = {0, 0};
    v->Jump(action);
  });
}

// 6. Swing, slice and jump.
void SlashGuideView::Swing() {
  // Two turns follow each other: a quick one to stickFastRotateAngle, then one to
  // stickSlowRotateAngle that eases out, so the stick slows down after the hit.
  Gs::Transform* stick = stick1.Get();
  if (!stick) return;
  SetZ(stick, stickStartAngle);
  isUpdate = true;
  ShowSweepFan(stickShadow.Get(), stick->sizeDelta.y);
  Gs::Ref<SlashGuideView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  seq.InsertCallback(0, [self] {
    if (SlashGuideView* v = self.Get()) RotateZTo(v->stick1.Get(), stickFastRotateAngle, quickHitTime);
  });
  seq.InsertCallback(quickHitTime, [self] {
    SlashGuideView* v = self.Get();
    if (!v) return;
    if (Gs::Tween t = RotateZTo(v->stick1.Get(), stickSlowRotateAngle, waitHitTime)) t->SetEase(Gs::Ease::OutQuart);
  });
  // Falls at the same moment as the jump in AutoGrowUpAndMove, which adds the same 0.05 seconds; a
  // change to one timing belongs in both.
  seq.InsertCallback(quickHitTime + waitHitTime + 0.05f, [self] {
    SlashGuideView* v = self.Get();
    if (!v) return;
    HideSweepFan(v->stickShadow.Get());
    v->isUpdate = false;
  });
}

// No reach is tested here: the demonstration's swing always hits. The image hidden now is shown
// again by the next set-up.
void SlashGuideView::Slice() {
  Gs::Transform* melon = watermelon1.Get();
  SetActive(Child(melon, "Sub1"), false);
  PlayParticles(Child(melon, "xigua"));
  PlaySound("slice_watermelon_big", ".mp3");
  if (Gs::CanvasGroup* flash = whiteMask.Get()) {
    Gs::Sequence seq = Gs::DOTween::Sequence();
    seq.SetTarget(this);
    seq.Append(GameUIHelper::DOFade(flash, 0.5f, whiteMaskShowTime));
    seq.Append(GameUIHelper::DOFade(flash, 0, whiteMaskShowTime));
  }
}

void SlashGuideView::Jump(std::function<void()> afterMove) {
  Gs::Transform* holder = rotateCharacter.Get();
  Gs::Transform* pivot = jumpRotate.Get();
  Gs::Transform* next = Platform(1);
  if (!holder || !next) return;
  PutFigureUnder(Hero(), holder, figureOffset);
  // PlaceSwingPivot was given this node for the swing, so it returns to a centred pivot, no offset
  // and no rotation before the curve moves the holder.
  if (pivot) {
    pivot->anchoredPosition = {0, 0};
    pivot->pivot = {0.5f, 0.5f};
    pivot->localRotation = Gs::Quaternion::identity();
  }
  ReinitFigure(characterFigure.Get(), kAnimJump);
  const Gs::Vector2 p0 = holder->anchoredPosition;
  aimVector = {next->anchoredPosition.x, next->anchoredPosition.y + platformSizeY + characterOffSetY};
  rotateSpeed = normalRotateAngle / normalRotate2Time;
  oneBezierAniTime = normalRotate2Time / rotateV2Count;
  GameUIHelper::DebugLog("one bezier step " + std::to_string(oneBezierAniTime));
  // An aim more than minJumpHeight above the start puts the middle point 300 above the aim;
  // otherwise it sits minJumpHeight above the start.
  const float cy = aimVector.y - p0.y > minJumpHeight ? aimVector.y + 300 : p0.y + minJumpHeight;
  myBezier = MyBezier(p0, Gs::Vector2{(p0.x + aimVector.x) / 2, cy}, aimVector, static_cast<float>(rotateV2Count));
  StartCoroutine(RealJumpToNextStage(Gs::Ref<SlashGuideView>(this), std::move(afterMove)));
}

// self and afterMove are passed by value and so live in the coroutine's frame. The view can be
// destroyed during a wait, so it is fetched again from self after each co_yield.
Gs::Routine SlashGuideView::RealJumpToNextStage(Gs::Ref<SlashGuideView> self, std::function<void()> afterMove) {
  if (SlashGuideView* v = self.Get()) {
    co_yield FollowCurve(v->rotateCharacter, v->myBezier, v->rotateSpeed, v->oneBezierAniTime, rotateV2Count);
  }
  SlashGuideView* v = self.Get();
  if (!v) co_return;
  const float tau = v->oneBezierAniTime;
  LandAt(v->rotateCharacter.Get(), v->aimVector, tau);
  PlaySound("landing", ".mp3");
  Gs::Ref<Gs::Transform> cherry = Child(v->Platform(1), kCherry);
  ++v->landings;
  if (Gs::Transform* c = cherry.Get(); c && c->gameObject()->activeSelf()) {
    // The demonstration's cherry: the player's count stays as it is.
    Gs::DOTween::Kill(c);
    // Made transparent, not inactive, because an inactive parent would hide the child shown next.
    if (auto* image = c->gameObject()->GetComponent<Gs::Image>()) image->color = {0, 0, 0, 0};
    if (c->childCount() > 0) SetActive(c->GetChild(0), true);
    PlaySound("eating_fruit", ".mp3");
    ++v->cherriesEaten;
  } else if (!v->canClose) {
    // With a cherry on the first landing, this is first reached on the second, so the player sees
    // both kinds of landing before closing is possible.
    v->canClose = true;
    v->SetPlayButtonRate(0);
  }
  co_yield Gs::WaitForSeconds{tau};
  if (!(v = self.Get())) co_return;
  Extension::ExtPlay(v->characterFigure.Get(), kAnimIdle, true);
  if (Gs::Transform* stick = v->stick1.Get()) {
    // Undoes the zero size set before the jump and the swing's turn, so the next growth starts
    // from a short, upright stick.
    stick->sizeDelta = {static_cast<float>(stickSizeX), minStickLength};
    stick->localRotation = Gs::Quaternion::identity();
  }
  co_yield v->waitHalfSec;
  if (!(v = self.Get())) co_return;
  HideCherry(cherry.Get());
  // Runs 0, 1, 2 and back to 0: the platform landed on must become the current one before the
  // set-up reads the roles.
  v->nowStandPlatformIndex = (v->nowStandPlatformIndex + 1) % 3;
  v->SetAndMovePlatformByIndex(std::move(afterMove));
}

// 7. A shorter screen pulls everything in.
void SlashGuideView::ScreenAdaption() {
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Transform* canvas = model->GetMainCanvasRect();
  if (!canvas) return;
  const float r = canvas->rect().height / model->baseCanvasRect.y;
  // A canvas 1800 high on a base of 2400 gives r = 0.75. Ratios of 1 or more change nothing, and
  // the negated test also returns on NaN.
  if (!(r < 1)) return;
  Gs::Transform* root = transform();
  for (const char* name : {"ButtomMask", "TopMask", "WhiteMask"}) {
    if (Gs::Transform* t = root->Find(name)) t->sizeDelta = t->sizeDelta * r;
  }
  if (Gs::Transform* t = root->Find("PlayMove")) {
    t->anchoredPosition = t->anchoredPosition * r;
    // The play area is moved but not scaled, and goes down by a further (1 - r) of platformSizeY,
    // a quarter of it at r = 0.75.
    t->anchoredPosition.y -= (1 - r) * platformSizeY;
  }
  for (const char* name : {"Title", "PlayBtn", "ClickHand"}) {
    if (Gs::Transform* t = root->Find(name)) {
      t->localScale = t->localScale * r;
      t->anchoredPosition = t->anchoredPosition * r;
    }
  }
}

void SlashGuideView::SetPlayButtonRate(float rate) {
  Gs::GameObject* button = playBtn.Get();
  Gs::Image* image = button ? button->GetComponent<Gs::Image>() : nullptr;
  if (!image) return;
  // Created only when the image has none; later calls change the rate on the same material.
  if (!image->material) image->material = std::make_shared<Gs::Material>("SlashGuidePlay");
  image->material->SetFloat(Gs::Material::kGreyRate, rate);
}

Gs::Transform* SlashGuideView::Hero() const {
  Gs::FigureGraphic* figure = characterFigure.Get();
  return figure ? figure->transform() : nullptr;
}
