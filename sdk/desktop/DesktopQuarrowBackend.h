// DesktopQuarrowBackend: the publisher SDK on a desktop, drawn by the
// engine. The rewarded video is RewardedVideoOverlay (five seconds, a close
// button), the privacy menu PrivacyMenuOverlay. One of each is up at a time:
// a video asked for while one plays reports false at once, a privacy menu
// asked for while one is open reports its closing at once.
//
// The video is available unless the settings turn it off or the
// environment says GAPSTRIDE_NO_VIDEO=1 (read when the backend is made), and
// not while one plays. Main thread only.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/publisher/QuarrowSDK.h"

class RewardedVideoOverlay;
class PrivacyMenuOverlay;

class DesktopQuarrowBackend : public IQuarrowBackend {
 public:
  explicit DesktopQuarrowBackend(const DesktopSdkSettings& settings);

  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo(const std::string& placementName, std::function<void(bool)> rewardedFinished) override;
  void OpenPrivacyMenu(std::function<void()> onPrivacyMenuClose, std::function<void()> onDataDeletion) override;
  // Records that the game erased its local save (one information line) and
  // erases the best scores the desktop keeps for its leaderboard screen.
  void ConfirmSavegameDeletion() override;

  bool savegameDeletionConfirmed() const { return deletionConfirmed; }
  // The screens now up, or none.
  RewardedVideoOverlay* video() const { return shownVideo.Get(); }
  PrivacyMenuOverlay* privacyMenu() const { return shownMenu.Get(); }

 private:
  bool videoEnabled;
  bool deletionConfirmed = false;
  Gs::Ref<RewardedVideoOverlay> shownVideo;
  Gs::Ref<PrivacyMenuOverlay> shownMenu;
};
