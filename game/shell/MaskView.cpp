#include "game/shell/MaskView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/messenger/Messenger.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/cut/CutModePlayView.h"
#include "game/shell/ShellUI.h"
#include "game/ui/GameUIHelper.h"

using VoGameFramework::Core::Messenger;

void MaskView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("Mask", maskCanvasGroup);
  refs.Bind("Mask", maskImage);
}

void MaskView::Start() { StartCoroutine(Cover(Gs::Ref<MaskView>(this))); }

void MaskView::SetMaskCatchesTaps(bool on) {
  if (Gs::Image* image = maskImage.Get()) image->raycastTarget = on;
}

Gs::Routine MaskView::Cover(Gs::Ref<MaskView> self) {
  self->SetMaskCatchesTaps(true);
  GameUIHelper::DOFade(self->maskCanvasGroup.Get(), 1, kFadeSeconds);
  co_yield self->waitHalfSec;

  // The routine belongs to the view, so it only resumes while the view lives.
  Messenger::Broadcast(MsgDef::ChangeStateToCutModePlay);
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Ref<CutModePlayView> cutMode =
      dynamic_cast<CutModePlayView*>(ShellUI::CreateView("CutModePlayView", model->GetMainUIRoot(),
                                                         model->GetPopupUIRoot(), ShellUI::Missing::Error));
  // Placed last under the popup root, the cut-mode view would cover the mask: keep the mask in front.
  self->transform()->SetAsLastSibling();
  GameUIHelper::DOFade(self->maskCanvasGroup.Get(), 0, kFadeSeconds);
  co_yield self->waitHalfSec;

  self->SetMaskCatchesTaps(false);
  if (CutModePlayView* view = cutMode.Get()) view->FirstJump();
  Gs::Object::Destroy(self->gameObject());
}
