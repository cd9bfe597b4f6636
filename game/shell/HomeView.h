// HomeView: the home screen, on top of the main UI root: the logo, the play
// and cut-mode buttons, the shops, the tutorial menu, the music switch and
// the publisher's privacy menu.
//
// When created it listens to "AfterRefreshBg" (the logo is redrawn),
// "ChangeStateToPlay" / "ChangeStateToCutModePlay" (it hides) and
// "ChangeStateToHome" / "ChangeStateToHomeFromCut" (it shows again), draws
// the logo and adapts to the screen: on a screen shorter than the layout
// (canvas height below 2436) every child but the tutorial menu moves towards
// the middle and shrinks by the height ratio, and below 0.8 the five side
// buttons rise by 175; on a taller one only the privacy button rises with
// the ratio. Before its first frame it wires its buttons, takes the loading
// screen away, shows the privacy button and starts its idle animations (the
// play button's drift, the pulse of the cut mode's "new" marks).
//
// While hidden its animations and buttons are inert. A data-deletion request
// from the privacy menu erases the saved game (every preference, the user
// data store, the earlier release's save file) and puts the running game
// back to what a first start holds, before the SDK is told the save is gone.
//
// Template nodes: see content/templates/README.md. Lives for the whole
// process. Main thread only.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/template/TemplateView.h"
#include "game/core/ListenerSet.h"
#include "game/shell/HomeViewModel.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class GameObject;
class Image;
}  // namespace Gs

class HomeView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  // How far the play button drifts in its idle animation, and in how long.
  const Gs::Vector2 playMove{0, 20};
  static constexpr float kPlayDriftSeconds = 10;
  // The cut mode's "new" marks pulse to this scale and back.
  static constexpr float newScale = 1.1f;
  static constexpr float kNewPulseSeconds = 3;
  // Where the two tutorial buttons sit while the menu is closed.
  const Gs::Vector2 baseRealGuide{-50, 0};
  static constexpr float showRealGuideBtnTime = 0.2f;
  // On a screen this much shorter than the layout, the side buttons rise.
  static constexpr float kShortScreenRatio = 0.8f;
  static constexpr float kSideButtonLift = 175;

  std::shared_ptr<HomeViewModel> homeViewModel;
  Gs::Ref<Gs::Image> logoImg;
  Gs::Ref<Gs::GameObject> playBtn;
  Gs::Ref<Gs::GameObject> cherryShopBtn;
  Gs::Ref<Gs::GameObject> heroShopBtn;
  Gs::Ref<Gs::GameObject> privacyBtn;
  Gs::Ref<Gs::GameObject> guideBtn;
  Gs::Ref<Gs::GameObject> musicBtn;
  Gs::Ref<Gs::GameObject> slashBtn;
  Gs::Ref<Gs::GameObject> subGuideView;
  Gs::Ref<Gs::GameObject> realStickGuideBtn;
  Gs::Ref<Gs::GameObject> realSlashGuideBtn;

  void DeclareReferences(Gs::TemplateReferences& refs) override;

  // The logo from the main atlas at its native size; nothing before the atlas is loaded.
  void RefreshLogo();
  void ScreenAdaption();
  void LoopAniStart();

  // ---- button handlers (each gets the button's object) ----
  void OpenCherryShop(Gs::GameObject* go);
  void OpenHeroShop(Gs::GameObject* go);
  // Opens the tutorial menu, or closes it when it is open.
  void OpenSubGuideShow(Gs::GameObject* go);
  void CloseSubGuideView(Gs::GameObject* go);
  void OpenStickGuideView(Gs::GameObject* go);
  void OpenCutGuideView(Gs::GameObject* go);
  // Flips the music switch, then shows the state it was in before on the button's image.
  void ChangeMusicState(Gs::GameObject* go);
  void OpenPrivacyPage(Gs::GameObject* go);

  void ShowRealGuideAni();
  void CloseRealGuideAni();

  void ToPlayState();
  void ToHomeState();

  // The privacy menu's data deletion: every preference, the whole store and
  // the earlier release's save file go, the global model reloads the empty
  // save, then the SDK is told. A legacy file that cannot be removed is
  // marked as taken over instead, so it is not read back at the next start.
  static void DeleteAllSaveData();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Wire(const Gs::Ref<Gs::GameObject>& button, void (HomeView::*handler)(Gs::GameObject*));
  void HideSubGuide();
  // The music button's image for the music switch (when the atlas is loaded).
  void ShowMusicButton(bool musicOn);

  ListenerSet listeners;
};
