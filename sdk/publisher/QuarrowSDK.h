// QuarrowSDK: the publisher SDK's facade, the only calls the game makes into
// it. What stands behind it is a backend: a phone build installs the
// publisher's, the desktop build installs our own (DesktopQuarrowBackend),
// and with none installed no video is ever available and the privacy menu
// closes at once.
//
// Every callback the game hands in arrives on the main thread, through the
// MainThreadDispatcher, whatever thread the backend finishes on; each runs
// at most once. Calls are made on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>

class IQuarrowBackend {
 public:
  virtual ~IQuarrowBackend() = default;
  virtual bool IsRewardedVideoAvailable() = 0;
  // `rewardedFinished` (already main-thread safe) must be called exactly once.
  virtual void ShowRewardedVideo(const std::string& placementName, std::function<void(bool)> rewardedFinished) = 0;
  virtual void OpenPrivacyMenu(std::function<void()> onPrivacyMenuClose, std::function<void()> onDataDeletion) = 0;
  virtual void ConfirmSavegameDeletion() = 0;
};

class QuarrowSDK {
 public:
  QuarrowSDK() = delete;

  struct Advertisement {
    static bool IsRewardedVideoAvailable();
    // The callback gets true exactly when the player earned the reward.
    static void ShowRewardedVideo(const std::string& placementName, std::function<void(bool)> rewardedFinished);
  };

  struct Privacy {
    static void OpenPrivacyMenu(std::function<void()> onPrivacyMenuClose, std::function<void()> onDataDeletion);
    // Tells the SDK the local save is gone.
    static void ConfirmSavegameDeletion();
  };

  // Replaces the backend (none: the built-in fallback). Main thread only.
  static void SetBackend(std::shared_ptr<IQuarrowBackend> backend);
  static IQuarrowBackend* Backend();
};
