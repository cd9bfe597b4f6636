/*
 * Plays the tutorial as one endless chain of timed tween sequences instead of a per-frame update.
 * Start lays out the platforms and enters state 1; a stage's last callback chooses the flags for
 * the next stage, advances the platform ring and asks for the scroll, and the scroll's last
 * callback enters the next state. The three platforms and two sticks are reused in turn through
 * nowStandPlatformIndex and nowUseStickIndex, so the steps that look up "the next platform" rely
 * on running before the index moves. Callbacks hold a Gs::Ref to the view and check it first,
 * because the view can be destroyed while a sequence is pending.
 */
#include "game/classic/GuideView.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/render/Material.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AssetBundleDef.h"
#include "game/core/SaveDataDef.h"
#include "game/shell/ShellUI.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/language/SimpleLanguageManager.h"
#include "helper/store/UserFileData.h"

using VoGameFrameworkHelper::AudioHelper;
using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::EventTriggerType;
using VoGameFrameworkHelper::SimpleLanguageManager;
using VoGameFrameworkHelper::UserFileData;

namespace {

constexpr const char* kAnimIdle = "1idle";
constexpr const char* kAnimGrow = "2elongation";
constexpr const char* kAnimKick = "3fall down";
constexpr const char* kAnimWalk = "4walk";
constexpr const char* kSkin = "juese_1";
// Serves both as the modulus of the state cycle and as the length of the flags table, so an added
// state needs a row in SetFlagsAfterState.
constexpr int kStateCount = 4;

void PlaySound(const char* name, const char* suffix) { GameUIHelper::PlayOneTimeEffectCilp(name, suffix); }

// Accepts null and skips the call when the object already has the wanted state, so callers need
// not track what is shown.
void SetActive(Gs::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace

// Awake copies the platform and stick references into the rings, so they must be bound before it
// runs. The play button is bound twice: as an object for the click and as an image for the grey
// effect.
void GuideView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("PlayMove/Platform1", platformRect1);
  refs.Bind("PlayMove/Platform2", platformRect2);
  refs.Bind("PlayMove/Platform3", platformRect3);
  refs.Bind("PlayMove/Stick1", stick1);
  refs.Bind("PlayMove/Stick2", stick2);
  refs.Bind("PlayMove/Cherry", cherry);
  refs.Bind("PlayMove/Hero", characterFigure);
  refs.Bind("PerfectGo", perfectGo);
  refs.Bind("PlayBtn", playBtn);
  refs.Bind("PlayBtn", playBtnImage);
  refs.Bind("PlayBtn/PlayText", playText);
  refs.Bind("ClickHand", clickEffect);
  refs.Bind("Title/TitleText", titleText);
}

// ---------------------------------------------------------------------------
// [SECTION] Life cycle
// ---------------------------------------------------------------------------

void GuideView::Awake() {
  Mvvm::UIView::Awake();
  allPlatforms = {platformRect1, platformRect2, platformRect3};
  allSticks = {stick1, stick2};
  const float cherryHeight = cherry ? cherry->transform()->sizeDelta.y : 0;
  // The cherry sits one cherry height below the platform tops, under the bridge. Its final x of 0
  // is midway between the standing platform at -300 and the next at 300.
  cherryPosY = static_cast<float>(platformSizeY) - cherryHeight;
  cherryFinPos = {0, cherryPosY};
  Gs::Ref<GuideView> self(this);
  EventTriggerListener::RigisterButtonEvent(
      playBtn.Get(),
      [self](Gs::GameObject*) {
        if (GuideView* v = self.Get()) v->CloseView();
      },
      0, true, {0, 0, 0}, EventTriggerType::OnClick);
  // Stored at once: a player who leaves during the tutorial does not get it again.
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::AlreadyShowGuide, true, true);
}

void GuideView::Start() {
  if (Gs::Transform* hero = Hero()) hero->localRotation = onStickV3;
  if (Gs::FigureGraphic* figure = characterFigure.Get()) {
    figure->initialSkinName = kSkin;
    figure->Initialize(true);
    figure->Update(0);
    Extension::ExtPlay(figure, kAnimIdle, true);
  }
  SimpleLanguageManager* language = SimpleLanguageManager::Instance();
  if (Gs::Text* t = titleText.Get()) t->text = language->GetLanguageString("guideTitle");
  if (Gs::Text* t = playText.Get()) t->text = language->GetLanguageString("guidePlay");
  // SetAndMovePlatformByIndex reads both cherry and perfect flags, so they must be set before the
  // call below. The first stage has a cherry and no red mark.
  havePerfect = false;
  haveCherry = true;
  canClose = false;
  Gs::Ref<GuideView> self(this);
  // On this first call nothing scrolls, so the callback runs at once and state 1 has begun before
  // Start goes on.
  SetAndMovePlatformByIndex([self] {
    if (GuideView* v = self.Get()) v->RunState(1);
  });
  SetPlayButtonRate(1);
  ScreenAdaption();
}

void GuideView::OnDestroy() {
  // The loop would otherwise go on sounding after a close during the growth.
  StopGrowSound();
  // The eating steps and the delayed hiding of the cherry are separate sequences, so each has to
  // be killed.
  cherryEatSeq.Kill();
  cherryEffectSeq.Kill();
  Mvvm::UIView::OnDestroy();
}

// A click before the first perfect is dropped, not remembered: the player has to click again once
// the button has its colour.
void GuideView::CloseView() {
  if (!canClose) return;
  GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(this));
}

// ---------------------------------------------------------------------------
// [SECTION] The script
// ---------------------------------------------------------------------------

void GuideView::RunState(int state) {
  // The stage's last step reads this to pick the flags, so it must be set before the stage is
  // started.
  runningState = state;
  Gs::Ref<GuideView> self(this);
  AutoGrowUpAndMove([self, state] {
    // States count from 1, so the remainder is taken before adding: 1 gives 2, 3 gives 4, and 4
    // gives 0 + 1 = 1.
    if (GuideView* v = self.Get()) v->RunState(state % kStateCount + 1);
  });
}

void GuideView::SetFlagsAfterState(int state) {
  // What the next set-up shows: (the red mark, a cherry coming in).
  static constexpr std::array<std::pair<bool, bool>, kStateCount> kFlags = {
      {{true, false}, {true, true}, {false, false}, {false, true}}};
  // State 1 reads row 0 and state 4 reads row 3. State 0 must not get here: (0 - 1) % 4 is -1,
  // which becomes a huge index after the cast.
  const auto& [perfect, withCherry] = kFlags[static_cast<size_t>((state - 1) % kStateCount)];
  havePerfect = perfect;
  haveCherry = withCherry;
}

// Places everything for the coming stage and then runs afterMove. The first call sets positions
// directly; later ones scroll by one platform distance. On a scroll the index has already
// advanced, so "now" is the platform just reached, "next" the one that was waiting, and "wait" the
// one being left.
void GuideView::SetAndMovePlatformByIndex(std::function<void()> afterMove) {
  cherryEatSeq.Kill();
  Gs::Transform* now = Platform(nowStandPlatformIndex);
  Gs::Transform* next = Platform(nowStandPlatformIndex + 1);
  Gs::Transform* wait = Platform(nowStandPlatformIndex + 2);
  SetRedArea(next, havePerfect);
  Gs::Image* c = cherry.Get();
  Gs::Transform* hero = Hero();
  // The hero stands at -300 + 100 = -200, and the stick's foot is 38 further right at -162.
  const Gs::Vector2 heroPos{static_cast<float>(nowStandPlatformPosX + 100), static_cast<float>(platformSizeY)};
  const Gs::Vector2 stickPos{heroPos.x + stickOffsetX, heroPos.y};

  if (!alreadyInit) {
    alreadyInit = true;
    if (haveCherry && c) {
      SetActive(c->gameObject(), true);
      c->color = Gs::Color::white();
      c->transform()->anchoredPosition = cherryFinPos;
    }
    if (Gs::Transform* stick = NowStick()) {
      stick->sizeDelta = {0, 0};
      stick->localRotation = Gs::Quaternion::identity();
      stick->anchoredPosition = stickPos;
    }
    if (now) now->anchoredPosition = nowStandPlatformPos;
    if (next) next->anchoredPosition = nextPlatformPos;
    if (wait) wait->anchoredPosition = waitPlatformPos;
    if (hero) hero->anchoredPosition = heroPos;
    if (afterMove) afterMove();
    return;
  }

  Gs::Ref<GuideView> self(this);
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  if (c) {
    Gs::Transform* ct = c->transform();
    if (haveCherry) {
      SetActive(c->gameObject(), true);
      c->color = Gs::Color::white();
      // A new cherry starts at 1200 and slides to 600, keeping pace with the platforms' 600 units.
      // It is not yet in the gap, so the coming stage leaves it alone.
      ct->anchoredPosition = {static_cast<float>(2 * moveDistance), cherryPosY};
      seq.Insert(0, GameUIHelper::DOAnchorPos(ct, {static_cast<float>(moveDistance), cherryPosY}, moveTime));
    } else {
      // Without a new cherry, one resting at 600 scrolls to 0, where the eating step looks for it.
      // If the last one was eaten, the hidden node is moved with no visible effect.
      seq.Insert(0, GameUIHelper::DOAnchorPos(ct, cherryFinPos, moveTime));
    }
  }
  if (Gs::Transform* used = NowStick()) {
    // The fallen stick travels with the world as the bridge behind the hero; the swap to the other
    // stick waits until the scroll ends.
    seq.Insert(0, GameUIHelper::DOAnchorPos(used, used->anchoredPosition - Gs::Vector2{static_cast<float>(moveDistance), 0},
                                            moveTime));
  }
  if (now) {
    Gs::Ref<Gs::Transform> nowRef(now);
    // The mark the hero landed on stays visible during the scroll and goes out when its platform
    // has arrived.
    seq.Insert(0, GameUIHelper::DOAnchorPos(now, nowStandPlatformPos, moveTime)->OnComplete([self, nowRef] {
      if (GuideView* v = self.Get()) v->SetRedArea(nowRef.Get(), false);
    }));
  }
  if (next) seq.Insert(0, GameUIHelper::DOAnchorPos(next, nextPlatformPos, moveTime));
  if (wait) {
    Gs::Ref<Gs::Transform> waitRef(wait);
    const Gs::Vector2 back = waitPlatformPos;
    // Once it has slid out to -900, the old platform jumps to 900 and becomes the waiting one, so
    // three platforms are enough for an endless run.
    seq.Insert(0, GameUIHelper::DOAnchorPos(wait, moveOutPlatformPos, moveTime)->OnComplete([waitRef, back] {
      if (Gs::Transform* w = waitRef.Get()) w->anchoredPosition = back;
    }));
  }
  if (hero) seq.Insert(0, GameUIHelper::DOAnchorPos(hero, heroPos, moveTime));
  seq.InsertCallback(moveTime, [self, stickPos] {
    GuideView* v = self.Get();
    if (!v) return;
    if (Gs::FigureGraphic* figure = v->characterFigure.Get()) {
      figure->Initialize(true);
      Extension::ExtPlay(figure, kAnimIdle, true);
    }
    // The swap comes at 0.4 s and afterMove at 0.6 s. The order matters, because the next stage
    // picks its stick when its sequence is built and would otherwise grow the one already used.
    v->nowUseStickIndex = (v->nowUseStickIndex + 1) % 2;
    if (Gs::Transform* stick = v->NowStick()) {
      stick->sizeDelta = v->baseStickSize;
      stick->localRotation = Gs::Quaternion::identity();
      stick->anchoredPosition = stickPos;
    }
  });
  seq.InsertCallback(moveTime + waitToNextStateTime, [afterMove = std::move(afterMove)] {
    if (afterMove) afterMove();
  });
}

void GuideView::AutoGrowUpAndMove(std::function<void()> action) {
  // Builds one stage as a single sequence with fixed times. Steps that depend on current positions
  // look them up inside their callbacks, while the stick to grow is chosen here.
  ++stagesBegun;
  Gs::Ref<GuideView> self(this);
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);

  // 0 s: the stick grows with the grow sound and the tap hint.
  seq.InsertCallback(0, [self] {
    GuideView* v = self.Get();
    if (!v) return;
    Extension::ExtPlay(v->characterFigure.Get(), kAnimGrow, true);
    v->SetHint(true);
    // growSource is overwritten next, so an earlier loop is stopped first; its handle would be
    // lost otherwise.
    v->StopGrowSound();
    v->growSource = AudioHelper::Instance()->PlayEffect(AssetBundleDef::MusicAssetFileName,
                                                        AssetBundleDef::MusicAssetBundleName, "stick_grow_loop",
                                                        ".wav", true, true);
  });
  if (Gs::Transform* stick = NowStick()) {
    // Growing to 462 from a foot at -162 puts the fallen tip at 300, the next platform's centre,
    // which is why every marked landing counts as perfect.
    Gs::Tween grow = GameUIHelper::DOSizeDelta(stick, aimStickSize, growTime);
    grow->SetEase(Gs::Ease::Linear);
    seq.Insert(0, grow);
  }

  // 0.4 s: the kick; when it ends, the fall of the stick onto the next platform.
  seq.InsertCallback(kKickAt, [self] {
    GuideView* v = self.Get();
    if (!v) return;
    v->StopGrowSound();
    v->SetHint(false);
    PlaySound("kick", ".wav");
    std::shared_ptr<Gs::TrackEntry> kick = Extension::ExtPlay(v->characterFigure.Get(), kAnimKick, false);
    auto fall = [self] {
      GuideView* g = self.Get();
      if (!g) return;
      PlaySound("fall", ".wav");
      Extension::ExtPlay(g->characterFigure.Get(), kAnimIdle, true);
      Gs::Transform* stick = g->NowStick();
      if (!stick) return;
      Gs::DOLocalRotate(stick, g->rotateVector, g->waitDownTime)->OnComplete([self] {
        GuideView* h = self.Get();
        if (!h) return;
        // The visible mark is what makes this landing a perfect one; no distance is measured. The
        // platform index must still be the one the stage started with.
        Gs::Transform* red = h->RedArea(h->Platform(h->nowStandPlatformIndex + 1));
        if (!red || !red->gameObject()->activeSelf()) return;
        h->ShowPerfectAni();
        // The badge plays at each marked landing, but the button is released only at the first.
        if (!h->canClose) {
          h->canClose = true;
          h->SetPlayButtonRate(0);
        }
      });
    };
    // The fall hangs on the end of the kick animation; if no track was returned, the stick falls
    // at once so the stage still goes on.
    if (kick) {
      kick->Complete += [fall](Gs::TrackEntry&) { fall(); };
    } else {
      fall();
    }
  });

  // 1.15 s: the walk to the next platform's far side.
  seq.InsertCallback(kWalkAt, [self] {
    GuideView* v = self.Get();
    if (!v) return;
    Extension::ExtPlay(v->characterFigure.Get(), kAnimWalk, true);
    Gs::Transform* hero = v->Hero();
    Gs::Transform* next = v->Platform(v->nowStandPlatformIndex + 1);
    if (!hero || !next) return;
    // With a platform 277 wide at 300, the walk ends at 300 + 138.5 - 38 = 400.5.
    const float x = next->anchoredPosition.x + next->sizeDelta.x / 2 - static_cast<float>(stickOffsetX);
    GameUIHelper::DOAnchorPos(hero, {x, static_cast<float>(platformSizeY)}, totalFigureMoveTime)->SetEase(Gs::Ease::Linear);
  });

  // 1.55 s: a cherry lying in the gap is eaten.
  seq.InsertCallback(kEatAt, [self] {
    GuideView* v = self.Get();
    if (!v) return;
    Gs::Image* c = v->cherry.Get();
    if (!c || !c->gameObject()->activeSelf()) return;
    const Gs::Vector2 at = c->transform()->anchoredPosition;
    // The position tells a cherry in the gap from one still resting at 600. The small tolerance
    // absorbs rounding left by the tween.
    if (std::abs(at.x - v->cherryFinPos.x) < 0.01f && std::abs(at.y - v->cherryFinPos.y) < 0.01f) v->EatCherry();
  });

  // 3.15 s: the next set-up, then the next state.
  seq.InsertCallback(kNextStageAt, [self, action = std::move(action)]() mutable {
    GuideView* v = self.Get();
    if (!v) return;
    if (v->runningState != 0) v->SetFlagsAfterState(v->runningState);
    // The flags are set and the ring advanced before the set-up, which reads both. Index 2 wraps
    // to 0.
    v->nowStandPlatformIndex = (v->nowStandPlatformIndex + 1) % 3;
    v->SetAndMovePlatformByIndex(std::move(action));
  });
}

// The badge grows for 0.4 s, holds 0.1 s and shrinks for 0.4 s, so it is hidden after 0.9 s. The
// sound plays even when there is no badge.
void GuideView::ShowPerfectAni() {
  Gs::GameObject* badge = perfectGo.Get();
  PlaySound("perfect", ".mp3");
  if (!badge) return;
  SetActive(badge, true);
  Gs::Ref<Gs::GameObject> badgeRef(badge);
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  seq.Append(Gs::DOScale(badge->transform(), maxScale, scaleChangeTime));
  seq.AppendInterval(kPerfectHoldSeconds);
  seq.Append(Gs::DOScale(badge->transform(), 1, scaleChangeTime));
  seq.AppendCallback([badgeRef] { SetActive(badgeRef.Get(), false); });
}

// Acts out two taps, with the hint shown for each: the hero turns over at 0 s, the cherry vanishes
// at 0.15 s, the hero turns back at 0.3 s and the hint goes at 0.45 s.
void GuideView::EatCherry() {
  Gs::Ref<GuideView> self(this);
  cherryEatSeq.Kill();
  cherryEatSeq = Gs::DOTween::Sequence();
  cherryEatSeq.SetTarget(this);
  cherryEatSeq.AppendCallback([self] {
    GuideView* v = self.Get();
    if (!v) return;
    v->SetHint(true);
    if (Gs::Transform* hero = v->Hero()) hero->localRotation = v->downStickV3;
    PlaySound("roll_up_down", ".wav");
  });
  cherryEatSeq.AppendInterval(kEatStepSeconds);
  cherryEatSeq.AppendCallback([self] {
    GuideView* v = self.Get();
    if (!v) return;
    v->SetHint(false);
    PlaySound("eating_fruit", ".mp3");
    Gs::Image* c = v->cherry.Get();
    if (!c) return;
    // Only the image's alpha is cleared. Deactivating the cherry here would also hide its first
    // child, which is the eating effect.
    c->color = {1, 1, 1, 0};
    Gs::Ref<Gs::GameObject> effect;
    if (c->transform()->childCount() > 0) effect = c->transform()->GetChild(0)->gameObject();
    SetActive(effect.Get(), true);
    Gs::Ref<Gs::GameObject> cherryGo(c->gameObject());
    v->cherryEffectSeq.Kill();
    v->cherryEffectSeq = Gs::DOTween::Sequence();
    v->cherryEffectSeq.SetTarget(v);
    // The hiding comes at 1.55 + 0.15 + 1.2 = 2.9 s of the stage, before the set-up at 3.15 s that
    // may show the same cherry again.
    v->cherryEffectSeq.AppendInterval(kEatEffectSeconds).AppendCallback([cherryGo, effect] {
      SetActive(effect.Get(), false);
      SetActive(cherryGo.Get(), false);
    });
  });
  cherryEatSeq.AppendInterval(kEatStepSeconds);
  cherryEatSeq.AppendCallback([self] {
    GuideView* v = self.Get();
    if (!v) return;
    v->SetHint(true);
    if (Gs::Transform* hero = v->Hero()) hero->localRotation = v->onStickV3;
    PlaySound("roll_up_down", ".wav");
  });
  cherryEatSeq.AppendInterval(kEatStepSeconds);
  cherryEatSeq.AppendCallback([self] {
    if (GuideView* v = self.Get()) v->SetHint(false);
  });
}

// ---------------------------------------------------------------------------
// [SECTION] Layout and small helpers
// ---------------------------------------------------------------------------

void GuideView::ScreenAdaption() {
  const float r = ShellUI::CanvasHeightRatio();
  if (r >= 1) return;
  Gs::Transform* root = transform();
  for (const char* name : {"ButtomMask", "TopMask"}) {
    if (Gs::Transform* t = root->Find(name)) t->sizeDelta = t->sizeDelta * r;
  }
  if (Gs::Transform* layer = root->Find("PlayMove")) {
    layer->anchoredPosition = layer->anchoredPosition * r;
    // Since the layer itself is not scaled, this drop puts the platform tops at r times their old
    // height. At r = 0.9 it lowers the layer by a further 67.4.
    layer->anchoredPosition.y -= (1 - r) * static_cast<float>(platformSizeY);
  }
  for (const char* name : {"Title", "PlayBtn", "ClickHand"}) {
    if (Gs::Transform* t = root->Find(name)) {
      t->localScale = t->localScale * r;
      t->anchoredPosition = t->anchoredPosition * r;
    }
  }
}

// Wraps in both directions: 3 gives 0 and -1 gives 2, so callers can add offsets freely.
Gs::Transform* GuideView::Platform(int ringIndex) const {
  return allPlatforms[static_cast<size_t>(((ringIndex % 3) + 3) % 3)].Get();
}

Gs::Transform* GuideView::Stick(int index) const { return allSticks[static_cast<size_t>(((index % 2) + 2) % 2)].Get(); }

Gs::Transform* GuideView::Hero() const {
  Gs::FigureGraphic* figure = characterFigure.Get();
  return figure ? figure->transform() : nullptr;
}

bool GuideView::HeroUpsideDown() const {
  Gs::Transform* hero = Hero();
  // The hero's rotation is assigned and not tweened, so the dot product is about 1 for this pose
  // and 0 for the upright one.
  return hero && Gs::Quaternion::Dot(hero->localRotation, downStickV3) > 0.999999f;
}

Gs::Transform* GuideView::RedArea(Gs::Transform* platform) const { return platform ? platform->Find("RedArea") : nullptr; }

void GuideView::SetRedArea(Gs::Transform* platform, bool shown) {
  if (Gs::Transform* red = RedArea(platform)) SetActive(red->gameObject(), shown);
}

void GuideView::SetHint(bool shown) { SetActive(clickEffect.Get(), shown); }

// Harmless without a running loop. Turning off looping and clearing the clip ends the sound before
// the handle is dropped.
void GuideView::StopGrowSound() {
  if (Gs::AudioSource* grow = growSource.Get()) {
    grow->SetLoop(false);
    grow->SetClip(nullptr);
  }
  growSource.Reset();
}

void GuideView::SetPlayButtonRate(float rate) {
  Gs::Image* image = playBtnImage.Get();
  if (!image) return;
  // The material is created on first use and kept; a rate of 1 greys the button and 0 gives it its
  // colour back.
  if (!image->material) image->material = std::make_shared<Gs::Material>("GuidePlayButton");
  image->material->SetFloat(Gs::Material::kGreyRate, rate);
}
