// PlayViewModel: the score of a classic run and the cherry picked up on the
// crossing in progress. The score is the observable property
// "NowCompleteLevel" that the play view's score text follows one way; a
// cherry picked up mid-crossing stays pending until the hero arrives, so a
// fall after the pick-up credits nothing. Main thread only.
#pragma once
#include <functional>

#include "mvvm/observables/ViewModelBase.h"

class PlayViewModel : public Mvvm::ViewModelBase {
 public:
  static constexpr const char* kNowCompleteLevel = "NowCompleteLevel";

  int NowCompleteLevel() const { return nowCompleteLevel; }
  // A new non-zero score first runs the score-change callback (the score
  // pop); then the value is stored and announced, even when it is unchanged,
  // so a reset to 0 still refreshes the text.
  void SetNowCompleteLevel(int value);
  void SetOnScoreChange(std::function<void()> action) { onScoreChange = std::move(action); }
  // Score 0 without announcing it.
  void ResetCompleteLevel() { nowCompleteLevel = 0; }
  // Score 0 and no pending cherry, without announcing either.
  void InitPlayViewModel();

  bool TempCherry() const { return tempCherry; }
  void PlayerGetTempCherry() { tempCherry = true; }
  void ResetTempCherry() { tempCherry = false; }
  // Credits a pending cherry to the global total (stored at once) and clears it.
  void CheckPlayerGetTempCherry();

 private:
  int nowCompleteLevel = 0;
  std::function<void()> onScoreChange;
  bool tempCherry = false;
};
