/*
 * Answers the SDK's video, privacy and data deletion requests with local overlays. The backend
 * remembers the last video and menu it showed and allows one of each at a time; a request that
 * comes while one is up is answered at once through its own callback.
 */
#include "sdk/desktop/DesktopQuarrowBackend.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "sdk/desktop/BestScoreFile.h"
#include "sdk/desktop/PrivacyMenuOverlay.h"
#include "sdk/desktop/RewardedVideoOverlay.h"

namespace {

// Only the exact value "1" switches videos off; unset or anything else leaves them to the
// settings.
bool VideoSwitchedOffByEnvironment() {
  const char* value = std::getenv("GAPSTRIDE_NO_VIDEO");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

// The environment is read once, here, so a later change has no effect on this object.
DesktopQuarrowBackend::DesktopQuarrowBackend(const DesktopSdkSettings& settings)
    : videoEnabled(settings.rewardedVideoAvailable && !VideoSwitchedOffByEnvironment()) {}

bool DesktopQuarrowBackend::IsRewardedVideoAvailable() {
  RewardedVideoOverlay* playing = shownVideo.Get();
  return videoEnabled && !(playing && !playing->closed());
}

void DesktopQuarrowBackend::ShowRewardedVideo(const std::string& /*placementName*/,
                                              std::function<void(bool)> rewardedFinished) {
  if (!IsRewardedVideoAvailable()) {
    // Refusal is reported before this method returns, so the callback must cope with running
    // inside the call.
    if (rewardedFinished) rewardedFinished(false);
    return;
  }
  shownVideo = RewardedVideoOverlay::Show(std::move(rewardedFinished));
}

void DesktopQuarrowBackend::OpenPrivacyMenu(std::function<void()> onPrivacyMenuClose,
                                            std::function<void()> onDataDeletion) {
  if (PrivacyMenuOverlay* open = shownMenu.Get(); open && !open->closed()) {
    // The new caller is told its menu has closed, and its onDataDeletion is dropped; the open menu
    // keeps the callbacks it was given.
    if (onPrivacyMenuClose) onPrivacyMenuClose();
    return;
  }
  shownMenu = PrivacyMenuOverlay::Show(std::move(onPrivacyMenuClose), std::move(onDataDeletion));
}

void DesktopQuarrowBackend::ConfirmSavegameDeletion() {
  deletionConfirmed = true;
  // The best scores this machine keeps for its leaderboard screen are part of the save.
  BestScoreFile(Gs::Application::persistentDataPath()).Clear();
  Gs::Debug::Log("QuarrowSDK: the game confirmed that its local save is deleted");
}
