/*
 * Sets up the game inside a running engine and keeps a record of each finished run. Start prepares
 * the content root, types and SDK before it loads the scene, then adds the Escape key object and,
 * for autoplay, a bot. When a run ends, FailView calls the handler registered in Start, which
 * leads to OnRunEnded, where the run is stored and passed on to the caller's handler.
 */
#include "app/GameSession.h"

#include "app/EscapeKey.h"
#include <utility>

#include "engine/bundle/BundlePaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/CutAutoPlayer.h"
#include "game/bot/MenuBot.h"
#include "game/classic/ClassicTypes.h"
#include "game/classic/FailView.h"
#include "game/core/GameGlobalModel.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameShellTypes.h"
#include "game/shop/ShopTypes.h"
#include "framework/bundle/SingleABLoader.h"
#include "helper/exception/ExceptionManager.h"
#include "sdk/desktop/DesktopSdk.h"

namespace GapstrideApp {

GameSession::GameSession(SessionOptions sessionOptions) : options(std::move(sessionOptions)) {}

GameSession::~GameSession() {
  // The handler holds `this`, so it must be gone before the session is. An id of 0 means Start
  // never registered one.
  if (runHandlerId) FailView::RemoveRunEndedHandler(runHandlerId);
}

bool GameSession::Start(std::string* error) {
  Gs::BundlePaths::SetRoot(options.contentRoot);
  VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(options.readsFinishWithinFrame);
  RegisterShellTypes();
  RegisterClassicTypes();
  RegisterShopTypes();

  DesktopSdkSettings sdk;
  sdk.rewardedVideoAvailable = options.rewardedVideoAvailable;
  InstallDesktopSdk(sdk);
  // Errors and exceptions of this run, from any thread, are kept as reports (--reports lists them).
  VoGameFrameworkHelper::ExceptionManager::Instance();

  // Registered before the scene loads; if loading fails, the destructor still removes it.
  runHandlerId = FailView::AddRunEndedHandler(
      [this](bool isStick, int score, int best) { OnRunEnded(isStick, score, best); });

  if (!LoadGameScene(options.sceneFile, error)) return false;

  Gs::GameObject* keys = Gs::GameObject::Create("EscapeKey");
  Gs::Object::DontDestroyOnLoad(keys);
  keys->AddComponent<EscapeKey>();

  if (options.autoplay) {
    Gs::GameObject* go = Gs::GameObject::Create("AutoPlayer");
    Gs::Object::DontDestroyOnLoad(go);
    if (options.cutMode) {
      CutAutoPlayerOptions botOptions;
      // Only values that were given replace the bot's own defaults.
      if (options.botMiss) botOptions.missProbability = *options.botMiss;
      if (options.botSkill) botOptions.skill = *options.botSkill;
      botOptions.takeVideo = options.botVideo;
      botOptions.seed = options.botSeed;
      go->AddComponent<CutAutoPlayer>(botOptions);
    } else {
      AutoPlayerOptions botOptions;
      if (options.botMiss) botOptions.missProbability = *options.botMiss;
      if (options.botSkill) botOptions.skill = *options.botSkill;
      botOptions.takeVideo = options.botVideo;
      botOptions.seed = options.botSeed;
      autoPlayer = go->AddComponent<AutoPlayer>(botOptions);
      // The menu bot joins the classic bot only, so botShop has no effect in cut mode.
      go->AddComponent<MenuBot>(MenuBotOptions{options.botShop});
    }
  }
  return true;
}

// Also null in cut mode, since Start fills autoPlayer only for the classic bot.
const AutoPlayer* GameSession::bot() const { return autoPlayer.Get(); }

void GameSession::OnRunEnded(bool isStick, int score, int best) {
  RunRecord run;
  // Numbered before the run is stored: with none finished yet, this one is 1.
  run.number = finishedRuns() + 1;
  run.classic = isStick;
  run.score = score;
  run.best = best;
  run.cherries = GameGlobalModel::HasInstance() ? GameGlobalModel::Instance()->GetCherryCount() : 0;
  // Stored before the handler runs, so finishedRuns() already counts this run when the handler
  // asks.
  runs.push_back(run);
  if (onRunFinished) onRunFinished(run);
}

// A classic run might read "run 1 classic score 12 best 30 cherries 4".
std::string FormatRunLine(const RunRecord& run) {
  return "run " + std::to_string(run.number) + (run.classic ? " classic" : " cut") + " score " +
         std::to_string(run.score) + " best " + std::to_string(run.best) + " cherries " +
         std::to_string(run.cherries);
}

}  // namespace GapstrideApp
