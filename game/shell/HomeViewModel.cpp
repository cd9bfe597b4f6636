/*
 * Passes the two start buttons on to the global game model, keeping no state of its own.
 */
#include "game/shell/HomeViewModel.h"

#include "game/core/GameGlobalModel.h"

void HomeViewModel::AfterClickPlayBtn(Gs::GameObject* /*gameObject*/) {
  GameGlobalModel::Instance()->ChangeMainWindowStateToPlay();
}

void HomeViewModel::AfterClickCutWatermelon(Gs::GameObject* /*gameObject*/) {
  GameGlobalModel::Instance()->ChangeMainWindowStateToCutModePlay();
}
