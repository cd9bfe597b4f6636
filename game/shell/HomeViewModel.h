// HomeViewModel: the home view's data context. Its two commands start the
// two runs through the global game model; each is ignored outside the home
// state (the model's rule). Main thread only.
#pragma once
#include "mvvm/observables/ViewModelBase.h"

namespace Gs {
class GameObject;
}

class HomeViewModel : public Mvvm::ViewModelBase {
 public:
  // The play button: a classic run.
  void AfterClickPlayBtn(Gs::GameObject* gameObject);
  // The cut-mode button: the mask covers the screen, then cut mode starts.
  void AfterClickCutWatermelon(Gs::GameObject* gameObject);
};
