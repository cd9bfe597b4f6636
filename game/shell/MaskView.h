// MaskView: covers the switch from the home screen into cut mode. It lies
// under the popup UI root, in front of everything, and from its first frame
// its image catches every tap, so nothing behind it can be pressed while it
// runs. Its routine: fade in over 0.5 s; announce "ChangeStateToCutModePlay"
// (the home and play views hide) and open the cut-mode view behind the mask;
// fade out over 0.5 s; let taps through again, make the cut mode's first
// jump and destroy itself. It lives 1 s and a frame.
//
// Template node: "Mask", with the mask image and its canvas group.
// Main thread only.
#pragma once
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/template/TemplateView.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class CanvasGroup;
class Image;
}  // namespace Gs

class MaskView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  Gs::Ref<Gs::CanvasGroup> maskCanvasGroup;
  const Gs::WaitForSeconds waitHalfSec{kFadeSeconds};

  void DeclareReferences(Gs::TemplateReferences& refs) override;

 protected:
  void Start() override;

 private:
  static Gs::Routine Cover(Gs::Ref<MaskView> self);
  void SetMaskCatchesTaps(bool on);

  Gs::Ref<Gs::Image> maskImage;
};
