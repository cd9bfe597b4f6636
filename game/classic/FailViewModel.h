// FailViewModel: the fail screen's button actions: the rewarded video that
// grants cherries, restarting the run's mode, going home, rating, the
// leaderboard and sharing. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "mvvm/observables/ViewModelBase.h"

class FailViewModel : public Mvvm::ViewModelBase {
 public:
  // The video placement of the fail screen.
  static constexpr const char* kVideoPlacement = "end";

  // Shows a rewarded video; a reward adds 20 cherries (stored, not yet
  // announced) and then announces "WatchFailRewardSuc". One video at a time
  // and one reward per screen: taps while a video is showing, and after a
  // reward, do nothing.
  void WatchRewardVideo();
  // What a paid-out video grants.
  static void AddPlayerCherry();
  bool VideoShowing() const { return video->showing; }
  bool RewardGranted() const { return video->granted; }

  // "RestartGame" after a classic run, "RestartCutGame" after a cut-mode
  // run; then a new random background.
  static void RestartGame(bool isStick);
  static void ToHomeState(bool isStick);
  static void RateGame();
  static void OpenLeaderboard();
  static void ShareGame();
  // "OMG! I made <best classic score> points on #Gapstride ! Can you be a better hero than me #Gapstride? "
  static std::string ShareText();

 private:
  // Shared with the video's callback, which may arrive after the screen is gone.
  struct VideoState {
    bool showing = false;
    bool granted = false;
  };
  std::shared_ptr<VideoState> video = std::make_shared<VideoState>();
};
