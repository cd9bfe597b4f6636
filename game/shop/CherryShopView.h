// CherryShopView: the popup with the cherry switch, opened from the home
// screen and by the hero shop when the player lacks cherries for a hero.
// While the switch is off neither run places cherries. The backdrop (and the
// close button) close it, but only 0.3 s after it opened; on a screen
// shorter than the layout the panel shrinks by the height ratio, and it
// slides in from below over 0.3 s ("movein").
//
// Template nodes: see content/templates/README.md. Lives from its opening to
// its closing. Main thread only.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/template/TemplateView.h"
#include "game/shop/ShopPanel.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Gs

class CherryShopViewModel;

class CherryShopView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  void DeclareReferences(Gs::TemplateReferences& refs) override;

  // The switch: flips the stored state and shows the label of the next action.
  void ChangeCanCreateCherryState();
  void CloseView();

  // ---- read-only, for the bot and tests ----
  bool CanClose() const { return gate.canClose; }
  Gs::GameObject* Backdrop() const { return emptyBtn.Get(); }
  Gs::GameObject* SwitchButton() const { return canCreateCherryBtn.Get(); }
  Gs::GameObject* CloseButton() const { return closeBtn.Get(); }
  const Gs::Text* SwitchLabel() const { return canCreateCherryText.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ShowSwitchState(bool cherriesOn);

  Gs::Ref<Gs::Text> titleText;
  Gs::Ref<Gs::Text> canCreateCherryText;
  Gs::Ref<Gs::GameObject> emptyBtn;
  Gs::Ref<Gs::GameObject> canCreateCherryBtn;
  Gs::Ref<Gs::GameObject> closeBtn;
  Gs::Ref<Gs::Image> switchImage;
  Gs::Ref<Gs::Transform> needHide;
  std::shared_ptr<CherryShopViewModel> viewModel;
  ShopPanel::CloseGate gate;
  bool closing = false;
};
