// CanvasGroup: alpha, input blocking and interactability for a whole subtree.
// Draw alpha multiplies down the chain of groups, which stops after the first
// group with ignoreParentGroups; a disabled group is ignored. Main thread only.
#pragma once
#include "engine/core/Component.h"

namespace Gs {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;
};

}  // namespace Gs
