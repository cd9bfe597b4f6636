/*
 * Sets a popup panel's scale and start place before the tween is made, so the slide begins from
 * below.
 */
#include "game/shop/ShopPanel.h"

#include "engine/core/Transform.h"
#include "game/core/GameGlobalModel.h"
#include "game/shell/ShellUI.h"
#include "game/ui/CurveManager.h"
#include "game/ui/GameUIHelper.h"

namespace ShopPanel {

void ScaleAndSlideIn(Gs::Transform* panel) {
  if (!panel) return;
  const float r = ShellUI::CanvasHeightRatio();
  if (r < 1) panel->localScale = {r, r, r};
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Transform* canvas = model->GetMainCanvasRect();
  // Without a main canvas the layout's base height serves as the distance.
  const float h = canvas ? canvas->rect().height : model->baseCanvasRect.y;
  panel->anchoredPosition = {0, -h};
  Gs::Tween in = GameUIHelper::DOAnchorPos(panel, {0, 0}, kEntrySeconds);
  // If the curve is missing, the panel still slides, with the tween's own default ease.
  if (CurveMono* curve = CurveManager::GetInstance()->GetCurve("movein")) in->SetEase(curve->curve);
}

}  // namespace ShopPanel
