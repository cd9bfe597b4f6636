/*
 * Runs the home screen: its layout, idle animations, buttons and guide menu. Awake adds the
 * message listeners and fits the layout; Start then wires the buttons, takes the loading screen
 * away and starts the loops from the positions the layout left. The play and slash buttons go to
 * the view model, and the others to methods here that open popups or change settings and saved
 * data. Leaving for a run only deactivates the object, so wiring and listeners are still there on
 * return.
 */
#include "game/shell/HomeView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/shell/ShellUI.h"
#include "game/ui/CurveManager.h"
#include "game/ui/GameUIHelper.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/migration/OldSaveDataHelper.h"
#include "helper/store/UserFileData.h"
#include "sdk/publisher/QuarrowSDK.h"

using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::EventTriggerType;
using VoGameFrameworkHelper::OldSaveDataHelper;
using VoGameFrameworkHelper::UserFileData;

namespace {

constexpr const char* kLogoSprite = "stick1";
constexpr const char* kSoundOnSprite = "yinxiaokai";
constexpr const char* kSoundOffSprite = "yinxiaoguan";
constexpr const char* kSubGuideName = "SubGuideView";
constexpr const char* kLoopCurve = "loop";

const std::shared_ptr<Gs::SpriteAtlas>& MainAtlas() { return GameGlobalModel::Instance()->GetMainSpriteAtlas(); }

void MoveY(const Gs::Ref<Gs::GameObject>& go, float dy) {
  if (Gs::GameObject* g = go.Get()) g->transform()->anchoredPosition.y += dy;
}

}  // namespace

void HomeView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("LogoImg", logoImg);
  refs.Bind("PlayBtn", playBtn);
  refs.Bind("CherryShopBtn", cherryShopBtn);
  refs.Bind("HeroShopBtn", heroShopBtn);
  refs.Bind("PrivacyBtn", privacyBtn);
  refs.Bind("GuideBtn", guideBtn);
  refs.Bind("MusicBtn", musicBtn);
  refs.Bind("SlashBtn", slashBtn);
  refs.Bind("SubGuideView", subGuideView);
  refs.Bind("SubGuideView/Menu/RealStickGuideBtn", realStickGuideBtn);
  refs.Bind("SubGuideView/Menu/RealSlashGuideBtn", realSlashGuideBtn);
}

// ---- life cycle ----

void HomeView::Awake() {
  listeners.Add(MsgDef::AfterRefreshBg, this, &HomeView::RefreshLogo);
  listeners.Add(MsgDef::ChangeStateToPlay, this, &HomeView::ToPlayState);
  listeners.Add(MsgDef::ChangeStateToCutModePlay, this, &HomeView::ToPlayState);
  listeners.Add(MsgDef::ChangeStateToHome, this, &HomeView::ToHomeState);
  listeners.Add(MsgDef::ChangeStateToHomeFromCut, this, &HomeView::ToHomeState);
  RefreshLogo();
  ScreenAdaption();
}

void HomeView::OnDestroy() {
  // Removed here and not when the view is hidden, because a hidden view needs its listeners to
  // hear the message that shows it again.
  listeners.RemoveAll();
}

void HomeView::Start() {
  homeViewModel = std::make_shared<HomeViewModel>();
  SetDataContext(homeViewModel);

  // The two handlers that use this copy share ownership of the view model, so it stays alive as
  // long as they do, even after the view.
  std::shared_ptr<HomeViewModel> vm = homeViewModel;
  EventTriggerListener::RigisterButtonEvent(
      playBtn.Get(), [vm](Gs::GameObject* go) { vm->AfterClickPlayBtn(go); }, 0, true, {0, 0, 0},
      EventTriggerType::OnClick);
  Wire(cherryShopBtn, &HomeView::OpenCherryShop);
  Wire(heroShopBtn, &HomeView::OpenHeroShop);
  Wire(guideBtn, &HomeView::OpenSubGuideShow);
  Wire(musicBtn, &HomeView::ChangeMusicState);
  Wire(privacyBtn, &HomeView::OpenPrivacyPage);
  EventTriggerListener::RigisterButtonEvent(
      slashBtn.Get(), [vm](Gs::GameObject* go) { vm->AfterClickCutWatermelon(go); }, 0, true, {0, 0, 0},
      EventTriggerType::OnClick);
  // The menu's root is itself wired as a button, so a click that lands on it closes the menu.
  Wire(subGuideView, &HomeView::CloseSubGuideView);
  Wire(realStickGuideBtn, &HomeView::OpenStickGuideView);
  Wire(realSlashGuideBtn, &HomeView::OpenCutGuideView);

  // Comes after the wiring, so the buttons already have their handlers when the loading screen
  // goes.
  GameGlobalModel::Instance()->CloseLoadWindow();
  if (Gs::GameObject* privacy = privacyBtn.Get()) privacy->SetActive(true);
  LoopAniStart();
}

// Binds a button to a method of this view through a weak reference: once the view is gone, a click
// finds no target and does nothing.
void HomeView::Wire(const Gs::Ref<Gs::GameObject>& button, void (HomeView::*handler)(Gs::GameObject*)) {
  Gs::Ref<HomeView> self(this);
  EventTriggerListener::RigisterButtonEvent(
      button.Get(),
      [self, handler](Gs::GameObject* go) {
        if (HomeView* view = self.Get()) (view->*handler)(go);
      },
      0, true, {0, 0, 0}, EventTriggerType::OnClick);
}

// ---- drawing and layout ----

void HomeView::RefreshLogo() {
  const std::shared_ptr<Gs::SpriteAtlas>& atlas = MainAtlas();
  Gs::Image* logo = logoImg.Get();
  if (!atlas || !logo) return;
  logo->sprite = atlas->GetSprite(kLogoSprite);
  logo->SetNativeSize();
}

// Changes positions and scales in place, so it must run once per view: a second call would scale
// again. With r = 0.5, a child at y = 800 and scale 1 ends at y = 400 and scale 0.5. At r = 1 or
// more only the privacy button moves: with r = 1.5, y = -1000 becomes -1500.
void HomeView::ScreenAdaption() {
  const float r = ShellUI::CanvasHeightRatio();
  Gs::Transform* root = transform();
  if (r < 1) {
    // Children are placed from the centre, so this pulls them together and shrinks them alike.
    for (int i = 0; i < root->childCount(); ++i) {
      Gs::Transform* child = root->GetChild(i);
      if (child->gameObject()->name == kSubGuideName) continue;
      child->anchoredPosition.y *= r;
      child->localScale = child->localScale * r;
    }
  } else if (Gs::GameObject* privacy = privacyBtn.Get()) {
    privacy->transform()->anchoredPosition.y *= r;
  }
  // Applied after the scaling above, so the lift is added in full and is not shrunk by r.
  if (r < kShortScreenRatio) {
    for (const Gs::Ref<Gs::GameObject>* side : {&cherryShopBtn, &heroShopBtn, &guideBtn, &musicBtn, &slashBtn}) {
      MoveY(*side, kSideButtonLift);
    }
  }
}

// Must run after ScreenAdaption, as the play button's target is worked out from where the button
// stands now. A missing curve is logged and leaves the screen usable, just without movement.
void HomeView::LoopAniStart() {
  CurveMono* loop = CurveManager::GetInstance()->GetCurve(kLoopCurve);
  if (!loop) {
    std::string message = "HomeView: no curve \"";
    message += kLoopCurve;
    message += "\"; the idle animations stay still.";
    Gs::Debug::LogError(message);
    return;
  }
  if (Gs::GameObject* play = playBtn.Get()) {
    Gs::Transform* rect = play->transform();
    // The target is the current position plus playMove, and -1 loops repeat it without end.
    GameUIHelper::DOAnchorPos(rect, rect->anchoredPosition + playMove, kPlayDriftSeconds)
        ->SetEase(loop->curve)
        ->SetLoops(-1);
  }
  if (Gs::GameObject* slash = slashBtn.Get()) {
    for (const char* mark : {"NewIcon", "NewText"}) {
      if (Gs::Transform* t = slash->transform()->Find(mark)) {
        Gs::DOScale(t, newScale, kNewPulseSeconds)->SetEase(loop->curve)->SetLoops(-1);
      }
    }
  }
}

// ---- buttons ----

void HomeView::OpenCherryShop(Gs::GameObject*) { ShellUI::OpenPopup("CherryShopView"); }

void HomeView::OpenHeroShop(Gs::GameObject*) { ShellUI::OpenPopup("HeroShopView"); }

// Works as a toggle on the menu's own active flag, so the same button opens and closes it.
void HomeView::OpenSubGuideShow(Gs::GameObject*) {
  Gs::GameObject* menu = subGuideView.Get();
  if (!menu) return;
  if (menu->activeSelf()) {
    menu->SetActive(false);
    CloseRealGuideAni();
  } else {
    menu->SetActive(true);
    ShowRealGuideAni();
  }
}

// Brings both buttons to the menu's anchor point at full size. OutBack overshoots a little before
// it settles, which gives the pop.
void HomeView::ShowRealGuideAni() {
  for (const Gs::Ref<Gs::GameObject>* button : {&realStickGuideBtn, &realSlashGuideBtn}) {
    Gs::GameObject* go = button->Get();
    if (!go) continue;
    GameUIHelper::DOAnchorPos(go->transform(), {0, 0}, showRealGuideBtnTime);
    Gs::DOScale(go->transform(), Gs::Vector3::one(), showRealGuideBtnTime)->SetEase(Gs::Ease::OutBack);
  }
}

// The reverse of ShowRealGuideAni: back to baseRealGuide and down to zero scale, which is where
// the next opening grows them from.
void HomeView::CloseRealGuideAni() {
  for (const Gs::Ref<Gs::GameObject>* button : {&realStickGuideBtn, &realSlashGuideBtn}) {
    Gs::GameObject* go = button->Get();
    if (!go) continue;
    GameUIHelper::DOAnchorPos(go->transform(), baseRealGuide, showRealGuideBtnTime);
    Gs::DOScale(go->transform(), Gs::Vector3::zero(), showRealGuideBtnTime)->SetEase(Gs::Ease::InBack);
  }
}

// The menu vanishes at once, while the tweens return its buttons to their closed state. The guide
// buttons call this before opening a popup, so the menu does not stay up behind it.
void HomeView::HideSubGuide() {
  if (Gs::GameObject* menu = subGuideView.Get()) menu->SetActive(false);
  CloseRealGuideAni();
}

void HomeView::CloseSubGuideView(Gs::GameObject*) { HideSubGuide(); }

void HomeView::OpenStickGuideView(Gs::GameObject*) {
  HideSubGuide();
  ShellUI::OpenPopup("GuideView");
}

void HomeView::OpenCutGuideView(Gs::GameObject*) {
  HideSubGuide();
  ShellUI::OpenPopup("SlashGuideView");
}

void HomeView::ChangeMusicState(Gs::GameObject*) {
  GameGlobalModel* model = GameGlobalModel::Instance();
  const bool was = model->GetMusicState();
  model->SetMusicState(!was);
  // Draws the value just set, so the icon changes in the same click.
  ShowMusicButton(!was);
}

void HomeView::ShowMusicButton(bool musicOn) {
  const std::shared_ptr<Gs::SpriteAtlas>& atlas = MainAtlas();
  Gs::GameObject* button = musicBtn.Get();
  if (!atlas || !button) return;
  if (auto* image = button->GetComponent<Gs::Image>()) image->sprite = atlas->GetSprite(musicOn ? kSoundOnSprite : kSoundOffSprite);
}

void HomeView::OpenPrivacyPage(Gs::GameObject*) {
  Gs::Ref<HomeView> self(this);
  // The first callback does nothing; the second carries out the deletion. The wipe needs no view
  // and runs even if this one is gone by then; only redrawing the music button depends on it.
  QuarrowSDK::Privacy::OpenPrivacyMenu([] {}, [self] {
    DeleteAllSaveData();
    if (HomeView* view = self.Get()) view->ShowMusicButton(GameGlobalModel::Instance()->GetMusicState());
  });
}

// The order matters. Both stores are emptied first, then the old save is removed. If that returns
// false, the flag marks the old data as already read, so that it is not brought in again; set
// before ClearAll, the flag would be wiped with the rest. The model reloads only after that, so it
// takes up the emptied state, and the deletion is confirmed last.
void HomeView::DeleteAllSaveData() {
  Gs::PlayerPrefs::DeleteAll();
  UserFileData* store = UserFileData::Instance();
  store->ClearAll();
  if (!OldSaveDataHelper::RemoveOldSave()) store->SetBoolForKey(SaveDataDef::HaveReadOldData, true, true);
  GameGlobalModel::Instance()->ReloadSavedState();
  QuarrowSDK::Privacy::ConfirmSavegameDeletion();
}

// ---- window state ----

void HomeView::ToPlayState() {
  // Both kinds of run lead here, and the check makes a repeated message change nothing.
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void HomeView::ToHomeState() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}
