/*
 * Carries out the score and cherry steps of a classic run.
 */
#include "game/classic/PlayViewModel.h"

#include "game/core/GameGlobalModel.h"

void PlayViewModel::SetNowCompleteLevel(int value) {
  // Runs before the store, so a callback reading NowCompleteLevel still gets the old score.
  if (value != 0 && value != nowCompleteLevel && onScoreChange) onScoreChange();
  nowCompleteLevel = value;
  RaisePropertyChanged(kNowCompleteLevel);
}

void PlayViewModel::InitPlayViewModel() {
  nowCompleteLevel = 0;
  tempCherry = false;
}

void PlayViewModel::CheckPlayerGetTempCherry() {
  if (!tempCherry) return;
  GameGlobalModel::Instance()->AddCherryCount(1);
  tempCherry = false;
}
