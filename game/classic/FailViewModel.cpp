#include "game/classic/FailViewModel.h"

#include "framework/messenger/Messenger.h"
#include "game/classic/AppIdentity.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/ui/Extension.h"
#include "helper/store/UserFileData.h"
#include "sdk/native/MySDK.h"
#include "sdk/publisher/QuarrowSDK.h"

using VoGameFramework::Core::Messenger;
using VoGameFrameworkHelper::UserFileData;

void FailViewModel::WatchRewardVideo() {
  if (video->showing || video->granted) return;
  video->showing = true;
  std::weak_ptr<VideoState> state = video;
  QuarrowSDK::Advertisement::ShowRewardedVideo(kVideoPlacement, [state](bool rewarded) {
    std::shared_ptr<VideoState> live = state.lock();
    if (live) live->showing = false;
    if (!rewarded) return;
    if (live) live->granted = true;
    // The player watched it: the cherries are theirs even if the screen has gone meanwhile.
    AddPlayerCherry();
  });
}

void FailViewModel::AddPlayerCherry() {
  // A grant of exactly 20 is stored without being announced; the fail screen
  // announces it at the height of its reward flash.
  GameGlobalModel::Instance()->AddCherryCount(GameGlobalModel::OneRewardVideoAddCount);
  Messenger::Broadcast(MsgDef::WatchFailRewardSuc);
}

void FailViewModel::RestartGame(bool isStick) {
  Messenger::Broadcast(isStick ? MsgDef::RestartGame : MsgDef::RestartCutGame);
  GameGlobalModel::Instance()->RandomOneBg();
}

void FailViewModel::ToHomeState(bool isStick) {
  if (isStick) {
    GameGlobalModel::Instance()->ChangeMainWindowStateToHome();
  } else {
    GameGlobalModel::Instance()->ChangeMainWindowStateToHomeFromCut();
  }
}

void FailViewModel::RateGame() {
  const AppIdentity& app = AppIdentity::Get();
  MySDK::showRateAppNew(app.shortName, app.applicationId);
}

void FailViewModel::OpenLeaderboard() { MySDK::showLeaderboard(); }

void FailViewModel::ShareGame() {
  const AppIdentity& app = AppIdentity::Get();
  MySDK::shareApp(ShareText(), "", app.shortName, app.applicationId);
}

std::string FailViewModel::ShareText() {
  // The classic best, whichever mode just ended.
  const int best = UserFileData::Instance()->GetIntForKey(SaveDataDef::BestScoreCount, 0);
  const std::string name = AppIdentity::kGameName;
  return "OMG! I made " + Extension::ExtIntToString(best) + " points on #" + name +
         " ! Can you be a better hero than me #" + name + "? ";
}
