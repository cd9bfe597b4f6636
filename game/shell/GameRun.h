// GameRun: the start-up component, on the scene object "GameRun" of the
// game's one scene. It brings the game from the engine's first call to the
// home screen and then does nothing more for the rest of the process.
//
// When created (Awake): 60 frames per second; the scene's global window
// manager (none: NotFoundException "Not found the GlobalWindowManager." and
// nothing else of start-up runs); the application context's service
// container with the data-binding services started on it; the two view
// locators; the two global settings of the UI framework.
// Before its first frame (Start): the legacy save migration (a failure is
// logged and start-up goes on), the global game model, the window container
// "Main", the main canvas, and the four content packages requested.
// Every frame (Update) until start-up is done: when all four packages have
// reported under their exact names, the main atlas, the music switch, the
// main and popup windows, the background, play and home views and the curve
// root, all in that frame. Package callbacks only set flags, so the UI is
// never built inside one; a package that never reports leaves the loading
// screen up, with no time-out.
//
// A view whose template is missing, or fails to build, is skipped with an
// error line: the game still reaches the home screen without it.
// Main thread only.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Mvvm {
class ApplicationContext;
class BindingServiceBundle;
class GlobalWindowManager;
class WindowContainer;
}  // namespace Mvvm

class GameRun : public Gs::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kPackageCount = 4;

  // The content packages start-up waits for, in request order, with the
  // name each is reported under.
  struct Package {
    const char* fileName;
    const char* bundleName;
    const char* reportedName;
  };
  static const std::array<Package, kPackageCount>& Packages();

  GameRun();
  ~GameRun() override;

  bool AlreadyLoadSuc() const { return alreadyLoadSuc; }
  const std::array<bool, kPackageCount>& NeedLoad() const { return needLoad; }
  // The package callback: sets the flag of the package reported exactly under `name`.
  void OnPackageLoaded(int index, const std::string& name);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void CreateWindows();
  void CreateViews();

  Gs::Ref<Mvvm::ApplicationContext> context;
  Gs::Ref<Mvvm::GlobalWindowManager> globalWindowManager;
  Gs::Ref<Mvvm::WindowContainer> mainContainer;
  Gs::Ref<Mvvm::WindowContainer> popupContainer;  // a spare slot start-up never fills
  std::unique_ptr<Mvvm::BindingServiceBundle> bindingServices;
  bool createdOk = false;  // the creation steps all ran
  bool alreadyLoadSuc = false;
  std::array<bool, kPackageCount> needLoad{};
};
