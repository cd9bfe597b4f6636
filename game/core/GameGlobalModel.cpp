/*
 * Keeps the state that the game's screens share and tells them of changes through Messenger
 * broadcasts. A change of window state is checked against the current state and stored before it
 * is announced, and going home also picks a new theme, which restarts the music when it is on. The
 * cherry count and the two switches are written to the user store as they change and read back by
 * Init and ReloadSavedState. Windows and roots are registered from outside through the setters, so
 * they must be set before a call that opens something under them.
 */
#include "game/core/GameGlobalModel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/render/Texture.h"
#include "engine/template/UITemplate.h"
#include "framework/messenger/Messenger.h"
#include "game/core/AssetBundleDef.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/ui/GameUIHelper.h"
#include "helper/asset/AssetManager.h"
#include "helper/audio/AudioHelper.h"
#include "helper/store/UserFileData.h"
#include "mvvm/views/UIView.h"
#include "mvvm/views/WindowContainer.h"

using VoGameFramework::Core::Messenger;
using VoGameFrameworkHelper::AssetManager;
using VoGameFrameworkHelper::AudioHelper;
using VoGameFrameworkHelper::UserFileData;

namespace {

// A theme's music: the clip's name and its file suffix, which PlayEffect takes as separate
// arguments.
struct ThemeTrack {
  const char* clip;
  const char* suffix;
};

// Nine themes share six tracks.
constexpr ThemeTrack kThemeTracks[GameGlobalModel::maxBgIndex] = {
    {"bg_bamboo", ".wav"}, {"bg_bamboo", ".wav"}, {"bg_night", ".wav"},  {"bg_sea", ".mp3"},  {"bg_city", ".mp3"},
    {"bg_country", ".mp3"}, {"bg_bamboo", ".wav"}, {"bg_bamboo", ".wav"}, {"bg_snow", ".mp3"},
};

}  // namespace

void GameGlobalModel::Init() {
  MonoSingleton::Init();
  mainWindowState = WindowState::MainHome;
  // haveMusic still has its initial false here, so this first pick starts no track. Music begins
  // with a later SetAudioHelperByState or a later change of theme.
  RandomOneBg();
  ReadCanCreateCherry();
  cherryCount = UserFileData::Instance()->GetIntForKey(SaveDataDef::CherryCount, 0);
  haveMusic = UserFileData::Instance()->GetBoolForKey(SaveDataDef::MusicState, true);
}

void GameGlobalModel::CloseLoadWindow() {
  Gs::Transform* canvas = mainCanvasRect.Get();
  if (!canvas) return;
  for (int i = 0; i < canvas->childCount(); ++i) {
    Gs::Transform* child = canvas->GetChild(i);
    if (child->gameObject()->name == "LoadWindow") {
      // The search stops at the first match, so the child list is not walked any further after the
      // Destroy.
      Gs::Object::Destroy(child->gameObject());
      return;
    }
  }
}

void GameGlobalModel::SetMainCanvasRect() {
  if (mainCanvasRect) return;
  if (Gs::GameObject* canvas = Gs::GameObject::FindWithTag("MainCanvas")) mainCanvasRect = canvas->transform();
}

void GameGlobalModel::RandomOneBg() {
  // Cleared before the broadcast, so a listener of AfterRefreshBg already sees that no change is
  // pending.
  bgChangeAhead = false;
  // The upper bound is exclusive.
  bgIndex = Gs::Random::Range(minBgIndex, maxBgIndex + 1);
  Messenger::Broadcast(MsgDef::AfterRefreshBg);
  if (haveMusic) PlayMusicByBgIndex();
}

int GameGlobalModel::PeekRandomBg() const {
  // Drawing from a copy leaves the shared stream where it is. The answer holds only until
  // something else draws from that stream, and the range must stay the same as in RandomOneBg.
  Gs::RandomSource copy = Gs::Random::Source();
  return copy.Range(minBgIndex, maxBgIndex + 1);
}

void GameGlobalModel::SetBgByIndex(int index) {
  // Unlike RandomOneBg, this leaves bgChangeAhead as it is.
  bgIndex = index;
  Messenger::Broadcast(MsgDef::AfterRefreshBg);
  if (haveMusic) PlayMusicByBgIndex();
}

// Does not look at haveMusic itself; the callers here test the switch first.
void GameGlobalModel::PlayMusicByBgIndex() {
  // Dropping the clip ends the old track; the audio helper's sweep removes its channel.
  if (Gs::AudioSource* old = bgmSource.Get()) old->SetClip(nullptr);
  // SetBgByIndex takes any index; an index outside the themes has no track.
  if (bgIndex < minBgIndex || bgIndex > maxBgIndex) {
    // Forgets the old source, so BgmSource returns null while no theme track plays.
    bgmSource.Reset();
    return;
  }
  // Themes count from 1 and the table from 0: theme 4 reads entry 3, "bg_sea" with ".mp3". The
  // range check above keeps the index within 0 to 8.
  const ThemeTrack& track = kThemeTracks[bgIndex - 1];
  bgmSource = AudioHelper::Instance()->PlayEffect(AssetBundleDef::MusicAssetFileName, AssetBundleDef::MusicAssetBundleName,
                                                  track.clip, track.suffix, true, true);
}

void GameGlobalModel::ChangeMainWindowStateToPlay() {
  if (mainWindowState != WindowState::MainHome) return;
  mainWindowState = WindowState::Play;
  Messenger::Broadcast(MsgDef::ChangeStateToPlay);
}

void GameGlobalModel::ChangeMainWindowStateToCutModePlay() {
  if (mainWindowState != WindowState::MainHome) return;
  // Set before the mask is created, so a second call while the mask is still up fails the MainHome
  // test and opens no second one.
  mainWindowState = WindowState::PlayCutMode;
  // The mask covers the screen first and then announces the change itself.
  auto maskTemplate = GameUIHelper::CreateOneUITemplate("MaskView");
  if (!maskTemplate) return;
  Gs::GameObject* go = maskTemplate->Instantiate(mainUIRoot.Get());
  if (!go) return;
  if (auto* view = go->GetComponent<Mvvm::UIView>()) GameUIHelper::SetBaseUIConfig(view, popupUIRoot.Get());
}

void GameGlobalModel::ChangeMainWindowStateToHome() {
  if (mainWindowState != WindowState::Play) return;
  // Stored before the broadcast, so a listener that asks for the state gets MainHome.
  mainWindowState = WindowState::MainHome;
  Messenger::Broadcast(MsgDef::ChangeStateToHome);
  // Picked after the home message, so its listeners still see the old theme; AfterRefreshBg then
  // follows with the new one.
  RandomOneBg();
}

void GameGlobalModel::ChangeMainWindowStateToHomeFromCut() {
  if (mainWindowState != WindowState::PlayCutMode) return;
  mainWindowState = WindowState::MainHome;
  Messenger::Broadcast(MsgDef::ChangeStateToHomeFromCut);
  RandomOneBg();
}

// Since null is ignored, a failed lookup by the caller cannot wipe a container that is already
// known.
void GameGlobalModel::SetMainContainer(Mvvm::WindowContainer* container) {
  if (container) mainContainer = container;
}
Mvvm::WindowContainer* GameGlobalModel::GetMainContainer() const { return mainContainer.Get(); }
void GameGlobalModel::SetPopupContainer(Mvvm::WindowContainer* container) {
  if (container) popupContainer = container;
}
Mvvm::WindowContainer* GameGlobalModel::GetPopupContainer() const { return popupContainer.Get(); }
void GameGlobalModel::SetMainUIRoot(Gs::Transform* root) {
  if (root) mainUIRoot = root;
}
void GameGlobalModel::SetPopupUIRoot(Gs::Transform* root) {
  if (root) popupUIRoot = root;
}

void GameGlobalModel::LoadMainSpriteAtlas() {
  // As long as the pointer is null, a further call tries the load again.
  if (mainSpriteAtlas) return;
  mainSpriteAtlas = AssetManager::Instance()->LoadObject<Gs::SpriteAtlas>(
      AssetBundleDef::SpriteAtlasAssetFileName, AssetBundleDef::SpriteAtlasAssetBundleName, "GameMainAtlas", false,
      ".spriteatlas");
}

void GameGlobalModel::ReadCanCreateCherry() {
  // The default true applies while the store has no value for the key, so cherries are allowed on
  // a first start.
  canCreateCherry = UserFileData::Instance()->GetBoolForKey(SaveDataDef::CanCreateCherry, true);
}

void GameGlobalModel::SetCanCreateCherry(bool value) {
  canCreateCherry = value;
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::CanCreateCherry, value, true);
}

void GameGlobalModel::AddCherryCount(int count) {
  // Summed in 64 bits so a huge grant cannot wrap the total negative.
  const int64_t sum = static_cast<int64_t>(cherryCount) + count;
  // Spending more than there is ends at 0: with 5 cherries and a count of -8 the sum is -3 and the
  // total becomes 0.
  cherryCount = static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  UserFileData::Instance()->SetIntForKey(SaveDataDef::CherryCount, cherryCount, true);
  // The message carries the requested count, not the new total; listeners read that from
  // GetCherryCount, which is already up to date.
  if (count != OneRewardVideoAddCount) Messenger::Broadcast<int>(MsgDef::CherryCountChanged, count);
}

void GameGlobalModel::SetMusicState(bool value) {
  haveMusic = value;
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::MusicState, value, true);
  // Applied even when the value is the same, so setting true again restarts the theme's track.
  SetAudioHelperByState();
}

void GameGlobalModel::ReloadSavedState() {
  // The old values are kept to find out what really changed. With 12 cherries before and an empty
  // store, the message below carries -12; with 0 before, none is sent.
  const int before = cherryCount;
  const bool musicBefore = haveMusic;
  ReadCanCreateCherry();
  cherryCount = UserFileData::Instance()->GetIntForKey(SaveDataDef::CherryCount, 0);
  haveMusic = UserFileData::Instance()->GetBoolForKey(SaveDataDef::MusicState, true);
  // A track already playing goes on rather than starting over.
  if (haveMusic != musicBefore) SetAudioHelperByState();
  if (cherryCount != before) Messenger::Broadcast<int>(MsgDef::CherryCountChanged, cherryCount - before);
  // The chosen hero is read from the store by whoever shows it.
  Messenger::Broadcast(MsgDef::ChangeSkin);
}

void GameGlobalModel::SetAudioHelperByState() {
  AudioHelper* audio = AudioHelper::Instance();
  // The flags are set before the track is started, so the helper already allows sound when
  // PlayEffect is called.
  audio->CanPlayBgm = haveMusic;
  audio->CanPlayAudio = haveMusic;
  audio->CanPlayEffectAudio = haveMusic;
  if (haveMusic) {
    PlayMusicByBgIndex();
  } else {
    // bgmSource is kept through the pause. Switching the music on again goes through
    // PlayMusicByBgIndex, which drops that source's clip and starts the track anew.
    audio->PauseAll();
  }
}
