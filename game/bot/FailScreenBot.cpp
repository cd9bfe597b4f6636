#include "game/bot/FailScreenBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/classic/FailView.h"
#include "game/classic/FailViewModel.h"

namespace {

bool ActiveInHierarchy(const Gs::GameObject* go) { return go && go->activeInHierarchy(); }

// World space is window pixels, y up: the rect's centre there is where a finger touches it.
Gs::Vector2 ScreenCentre(const Gs::GameObject* go) {
  const Gs::Transform* t = go->transform();
  return t->TransformPoint(t->rect().center());
}

}  // namespace

FailScreenBot::Step FailScreenBot::Update(FailView& fail, bool takeVideo, float dt) {
  if (failView.Get() != &fail) {
    failView = &fail;
    failSeen = 0;
    videoWait = 0;
    videoTapped = false;
    restartTapped = false;
  }
  failSeen += dt;
  if (failSeen < kFailReadSeconds || fail.IsBusy() || restartTapped) return {};
  Gs::GameObject* video = fail.WatchVideoButton();
  if (takeVideo && !videoTapped && ActiveInHierarchy(video)) {
    videoTapped = true;
    videoWait = 0;
    return {Tap::Video, ScreenCentre(video)};
  }
  if (videoTapped && !fail.RewardShown()) {
    // The video covers the screen; its reward comes back when it ends, and
    // the screen then plays its reward before the bot goes on. A video
    // closed without a reward lets it restart at once.
    videoWait += dt;
    const FailViewModel* model = fail.ViewModel().get();
    const bool pending = videoWait < kVideoSettleSeconds || (model && (model->VideoShowing() || model->RewardGranted()));
    if (pending && videoWait < kVideoPatienceSeconds) return {};
  }
  if (Gs::GameObject* restart = fail.RestartButton(); ActiveInHierarchy(restart)) {
    restartTapped = true;
    return {Tap::Restart, ScreenCentre(restart)};
  }
  return {};
}
