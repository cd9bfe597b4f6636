/*
 * Passes the game's video and privacy requests to the one installed backend and brings the answers
 * back to the main thread. Callbacks are wrapped before the backend is looked at, so the answer
 * given when there is no backend takes the same route as a real one.
 */
#include "sdk/publisher/QuarrowSDK.h"

#include <atomic>
#include <utility>

#include "sdk/dispatcher/MainThreadDispatcher.h"

using Zandrel::Tallix::Harnel::MainThreadDispatcher;

namespace {

std::shared_ptr<IQuarrowBackend>& CurrentBackend() {
  static std::shared_ptr<IQuarrowBackend> backend;
  return backend;
}

// Wraps a callback so that it runs once, on the main thread, whoever calls it.
template <class... Args>
std::function<void(Args...)> OnMainThreadOnce(std::function<void(Args...)> callback) {
  MainThreadDispatcher::Initialize();
  auto fired = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<std::function<void(Args...)>>(std::move(callback));
  // Copies of the wrapper share one flag, so a backend may copy it freely and the callback still
  // runs once.
  return [fired, shared](Args... args) {
    // exchange returns the old value, so of several threads calling together just one gets past
    // this line.
    if (fired->exchange(true)) return;
    MainThreadDispatcher::RunOnMainThread([shared, args...] {
      if (*shared) (*shared)(args...);
    });
  };
}

}  // namespace

bool QuarrowSDK::Advertisement::IsRewardedVideoAvailable() {
  IQuarrowBackend* backend = Backend();
  return backend && backend->IsRewardedVideoAvailable();
}

void QuarrowSDK::Advertisement::ShowRewardedVideo(const std::string& placementName,
                                                  std::function<void(bool)> rewardedFinished) {
  auto done = OnMainThreadOnce(std::move(rewardedFinished));
  IQuarrowBackend* backend = Backend();
  // Availability is asked again here, as it may have changed since the game's own check; false
  // tells the game that no reward was earned.
  if (!backend || !backend->IsRewardedVideoAvailable()) {
    done(false);
    return;
  }
  backend->ShowRewardedVideo(placementName, done);
}

void QuarrowSDK::Privacy::OpenPrivacyMenu(std::function<void()> onPrivacyMenuClose,
                                          std::function<void()> onDataDeletion) {
  auto closed = OnMainThreadOnce(std::move(onPrivacyMenuClose));
  auto deletion = OnMainThreadOnce(std::move(onDataDeletion));
  IQuarrowBackend* backend = Backend();
  if (!backend) {
    closed();
    return;
  }
  backend->OpenPrivacyMenu(closed, deletion);
}

void QuarrowSDK::Privacy::ConfirmSavegameDeletion() {
  if (IQuarrowBackend* backend = Backend()) backend->ConfirmSavegameDeletion();
}

void QuarrowSDK::SetBackend(std::shared_ptr<IQuarrowBackend> backend) { CurrentBackend() = std::move(backend); }

IQuarrowBackend* QuarrowSDK::Backend() { return CurrentBackend().get(); }
