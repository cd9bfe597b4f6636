// GameGlobalModel: the one process-wide game model. It owns the top-level
// window state (home, classic run, cut-mode run) and announces each change,
// the background theme and its music, the cherry count and the two player
// switches (cherries, music), the main sprite atlas, and the roots every
// view lives under. Created on first use, kept for the whole process.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/math/Vector.h"
#include "framework/core/MonoSingleton.h"

namespace Gs {
class AudioSource;
class SpriteAtlas;
class Transform;
}  // namespace Gs

namespace Mvvm {
class WindowContainer;
}

class GameGlobalModel : public VoGameFramework::Core::MonoSingleton<GameGlobalModel> {
 public:
  enum class WindowState : int32_t {
    MainHome = 0,
    Play = 1,
    PlayCutMode = 2,
  };

  static constexpr int minBgIndex = 1;
  static constexpr int maxBgIndex = 9;
  static constexpr int OneRewardVideoAddCount = 20;
  // The reference canvas every layout is made for.
  const Gs::Vector2 baseCanvasRect{Gs::kReferenceScreenWidth, Gs::kReferenceScreenHeight};

  // Destroys the main canvas's direct child "LoadWindow", if any.
  void CloseLoadWindow();

  // Finds the object tagged "MainCanvas" unless a canvas is already known.
  void SetMainCanvasRect();
  Gs::Transform* GetMainCanvasRect() const { return mainCanvasRect.Get(); }

  int GetBgIndex() const { return bgIndex; }
  // A theme from 1 to 9 (it may repeat), "AfterRefreshBg", and its music when on.
  void RandomOneBg();
  // The theme RandomOneBg would pick if called now: the random stream is
  // looked at, not drawn from, so what comes after is unchanged.
  int PeekRandomBg() const;
  // Takes any index as it is.
  void SetBgByIndex(int index);
  // Set while a screen is up whose every way out picks a new theme (the
  // fail screen), so that its pages can be made ready; cleared by the pick.
  bool bgChangeAhead = false;
  // Restarts the theme's track from its beginning.
  void PlayMusicByBgIndex();

  // Each applies only from one state and is ignored otherwise.
  void ChangeMainWindowStateToPlay();
  void ChangeMainWindowStateToCutModePlay();
  void ChangeMainWindowStateToHome();
  void ChangeMainWindowStateToHomeFromCut();
  WindowState GetNowMainWindowState() const { return mainWindowState; }

  // Setters ignore null.
  void SetMainContainer(Mvvm::WindowContainer* container);
  Mvvm::WindowContainer* GetMainContainer() const;
  void SetPopupContainer(Mvvm::WindowContainer* container);
  Mvvm::WindowContainer* GetPopupContainer() const;
  void SetMainUIRoot(Gs::Transform* root);
  Gs::Transform* GetMainUIRoot() const { return mainUIRoot.Get(); }
  void SetPopupUIRoot(Gs::Transform* root);
  Gs::Transform* GetPopupUIRoot() const { return popupUIRoot.Get(); }

  // Loads "GameMainAtlas" once.
  void LoadMainSpriteAtlas();
  const std::shared_ptr<Gs::SpriteAtlas>& GetMainSpriteAtlas() const { return mainSpriteAtlas; }

  void ReadCanCreateCherry();
  void SetCanCreateCherry(bool value);
  bool GetCanCreateCherry() const { return canCreateCherry; }

  // Never below 0; stored at once. Announced unless the change is exactly
  // 20: the rewarded video that grants 20 sends its own message later.
  void AddCherryCount(int count);
  int GetCherryCount() const { return cherryCount; }

  bool GetMusicState() const { return haveMusic; }
  // Stores the switch and applies it.
  void SetMusicState(bool value);
  // One switch for music and effects: on restarts the theme's track, off pauses everything.
  void SetAudioHelperByState();

  Gs::AudioSource* BgmSource() const { return bgmSource.Get(); }

  // After the saved game was erased: the cherry count and the two switches
  // are read again from the (now empty) store, so the running game holds
  // what a first start would (0 cherries, music on, cherries allowed) and
  // nothing it held before is written back. The audio follows the music
  // switch when it changed; "CherryCountChanged" (with the change) and
  // "ChangeSkin" let the views redraw the count and the hero. Writes nothing
  // to the store.
  void ReloadSavedState();

 protected:
  void Init() override;

 private:
  Gs::Ref<Gs::Transform> mainCanvasRect;
  int bgIndex = minBgIndex;
  WindowState mainWindowState = WindowState::MainHome;
  Gs::Ref<Gs::Transform> mainUIRoot;
  Gs::Ref<Gs::Transform> popupUIRoot;
  Gs::Ref<Mvvm::WindowContainer> mainContainer;
  Gs::Ref<Mvvm::WindowContainer> popupContainer;
  std::shared_ptr<Gs::SpriteAtlas> mainSpriteAtlas;
  bool canCreateCherry = true;
  int cherryCount = 0;
  bool haveMusic = false;
  Gs::Ref<Gs::AudioSource> bgmSource;
};
