// CutModePlayView: a stand-in for the cut-mode run until that run exists;
// the cut-mode run replaces this view and its template. It is what the
// mask opens when the player picks cut mode, so the player is not left on
// a blank screen: a dim panel over the background with the cut mode's tip
// ("cutTips") and a home button that returns through the global model. On
// "ChangeStateToHomeFromCut" it destroys itself. FirstJump does nothing yet.
//
// Template nodes: "TipsPanel/TipsText" (a Text), "BtnHome".
// Main thread only.
#pragma once
#include "engine/core/Object.h"
#include "engine/template/TemplateView.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class GameObject;
class Text;
}  // namespace Gs

class CutModePlayView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  static constexpr const char* kTipsKey = "cutTips";

  Gs::Ref<Gs::Text> tipsText;
  Gs::Ref<Gs::GameObject> btnHome;

  void DeclareReferences(Gs::TemplateReferences& refs) override;

  // The run's first jump on to its first platform, once the mask has gone.
  void FirstJump();
  void LeaveToHome();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
