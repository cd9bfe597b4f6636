/*
 * Runs the popup with the cherry switch. Awake creates the view model and wires the buttons, Start
 * fills in the texts and the picture and slides the panel in, and Update drives the gate that
 * CloseView consults. The view keeps no copy of the switch state: ShowSwitchState draws whatever
 * value the view model has just returned, so label and picture are set from the same answer.
 */
#include "game/shop/CherryShopView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameGlobalModel.h"
#include "game/shop/CherryShopViewModel.h"
#include "game/shop/ShopPanel.h"
#include "game/ui/GameUIHelper.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/language/SimpleLanguageManager.h"

using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::EventTriggerType;
using VoGameFrameworkHelper::SimpleLanguageManager;

namespace {
// The switch picture shows the state the cherries are in.
constexpr const char* kSwitchOn = "toggle_on";
constexpr const char* kSwitchOff = "toggle_off";
}  // namespace

void CherryShopView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("EmptyBtn", emptyBtn);
  refs.Bind("NeedHide", needHide);
  refs.Bind("NeedHide/TitleText", titleText);
  refs.Bind("NeedHide/CloseBtn", closeBtn);
  refs.Bind("NeedHide/CanCreateCherryBtn", canCreateCherryBtn);
  refs.Bind("NeedHide/CanCreateCherryBtn/Switch", switchImage);
  refs.Bind("NeedHide/CanCreateCherryBtn/CanCreateCherryText", canCreateCherryText);
}

void CherryShopView::Awake() {
  Mvvm::UIView::Awake();
  viewModel = std::make_shared<CherryShopViewModel>();
  SetDataContext(viewModel);
  // The handlers hold this reference instead of a bare pointer, so a tap that arrives after the
  // view is destroyed finds nothing and is ignored.
  Gs::Ref<CherryShopView> self(this);
  auto close = [self](Gs::GameObject*) {
    if (CherryShopView* v = self.Get()) v->CloseView();
  };
  EventTriggerListener::RigisterButtonEvent(emptyBtn.Get(), close, 0, true, {0, 0, 0}, EventTriggerType::OnClick);
  EventTriggerListener::RigisterButtonEvent(closeBtn.Get(), close, 1, true, {0, 0, 0}, EventTriggerType::OnClick);
  EventTriggerListener::RigisterButtonEvent(
      canCreateCherryBtn.Get(),
      [self](Gs::GameObject*) {
        if (CherryShopView* v = self.Get()) v->ChangeCanCreateCherryState();
      },
      1, true, {0, 0, 0}, EventTriggerType::OnClick);
}

void CherryShopView::Start() {
  if (Gs::Text* title = titleText.Get()) title->text = SimpleLanguageManager::Instance()->GetLanguageString("shop");
  ShowSwitchState(CherryShopViewModel::CherriesOn());
  ShopPanel::ScaleAndSlideIn(needHide.Get());
}

// The gate receives its time only here; without this call it would not advance towards letting the
// popup close.
void CherryShopView::Update() { gate.Advance(Gs::Time::deltaTime()); }

void CherryShopView::ShowSwitchState(bool cherriesOn) {
  if (Gs::Text* label = canCreateCherryText.Get()) {
    // Label and picture differ on purpose: with cherries on, the text names the action a tap would
    // take, while the picture shows the present state.
    label->text = SimpleLanguageManager::Instance()->GetLanguageString(CherryShopViewModel::LabelKey(cherriesOn));
  }
  const std::shared_ptr<Gs::SpriteAtlas>& atlas = GameGlobalModel::Instance()->GetMainSpriteAtlas();
  if (Gs::Image* image = switchImage.Get(); image && atlas) {
    // Without the atlas or the sprite the image keeps its earlier picture.
    if (auto sprite = atlas->GetSprite(cherriesOn ? kSwitchOn : kSwitchOff)) image->sprite = sprite;
  }
}

// The view model flips first and returns the new state, so the drawing never shows the old one.
void CherryShopView::ChangeCanCreateCherryState() { ShowSwitchState(CherryShopViewModel::ChangeCanCreateCherryState()); }

void CherryShopView::CloseView() {
  // A tap before the gate opens is dropped, not remembered. Once closing is set, further taps on
  // the backdrop or the close button can't ask for the same view to be destroyed twice.
  if (!gate.canClose || closing) return;
  closing = true;
  GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(this));
}
