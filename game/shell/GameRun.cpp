/*
 * Drives start-up as a chain of stages, each held back by a flag. Awake prepares the frameworks
 * and sets createdOk, without which Start and Update return at once. Start requests the packages,
 * whose callbacks fill needLoad. Update polls those flags each frame and, once they are all set,
 * builds the windows and then the views inside them. The global model carries the results between
 * stages: the UI roots stored by one step are read back by the next.
 */
#include "game/shell/GameRun.h"

#include <exception>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/UITemplate.h"
#include "game/core/AssetBundleDef.h"
#include "game/core/GameGlobalModel.h"
#include "game/shell/ShellUI.h"
#include "game/ui/CurveManager.h"
#include "game/ui/GameUIHelper.h"
#include "helper/asset/AssetManager.h"
#include "helper/migration/OldSaveDataHelper.h"
#include "mvvm/binding/BindingServiceBundle.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/GlobalWindowManager.h"
#include "mvvm/views/Window.h"
#include "mvvm/views/WindowContainer.h"
#include "ui_adapter/views/ResourcesViewLocator.h"
#include "ui_adapter/views/VoAddressableUIViewLocator.h"

using VoGameFrameworkHelper::AssetManager;

namespace {

// Drawn in this order under the main UI root: later is in front.
constexpr const char* kFullScreenViews[] = {"BgView", "PlayView", "HomeView"};
constexpr const char* kCurveRoot = "CurveRoot";

}  // namespace

// The position in this table is the index shared by the requests in Start, the package callback
// and needLoad, so the order must stay the same for all three.
const std::array<GameRun::Package, GameRun::kPackageCount>& GameRun::Packages() {
  static const std::array<Package, kPackageCount> packages = {{
      {AssetBundleDef::SpriteAtlasAssetFileName, AssetBundleDef::SpriteAtlasAssetBundleName, "spriteatlas/spriteatlas.ab"},
      {AssetBundleDef::UITemplateAssetFileName, AssetBundleDef::UITemplateAssetBundleName, "uitemplate/uitemplate.ab"},
      {AssetBundleDef::CSVAssetFileName, AssetBundleDef::CSVAssetBundleName, "csv/csv.ab"},
      {AssetBundleDef::MusicAssetFileName, AssetBundleDef::MusicAssetBundleName, "music/clip.ab"},
  }};
  return packages;
}

// Constructor and destructor are defined here because the header only forward-declares
// BindingServiceBundle, and the unique_ptr member needs the full type to delete it.
GameRun::GameRun() = default;
GameRun::~GameRun() = default;

void GameRun::Awake() {
  Gs::Engine::Current()->SetTargetFrameRate(kTargetFrameRate);

  Mvvm::GlobalWindowManager* manager = Gs::Object::FindObjectOfType<Mvvm::GlobalWindowManager>();
  if (!manager) throw Mvvm::NotFoundException("Not found the GlobalWindowManager.");
  globalWindowManager = manager;

  Mvvm::ApplicationContext* app = Mvvm::Context::GetApplicationContext();
  context = app;
  const std::shared_ptr<Mvvm::ServiceContainer>& container = app->GetContainer();
  // Held in a member, so the bundle lives as long as this component and not just until Awake
  // returns.
  bindingServices = std::make_unique<Mvvm::BindingServiceBundle>(container);
  bindingServices->Start();

  container->Register<UIAdapter::ResourcesViewLocator>(std::make_shared<UIAdapter::ResourcesViewLocator>());
  container->Register<UIAdapter::VoAddressableUIViewLocator>(std::make_shared<UIAdapter::VoAddressableUIViewLocator>());

  Mvvm::GlobalSetting& settings = app->Settings();
  settings.enableWindowStateBroadcast = true;
  settings.useBlocksRaycastsInsteadOfInteractable = true;
  // Set last on purpose: an exception from any step above leaves it false, and the later stages
  // then do nothing.
  createdOk = true;
}

void GameRun::Start() {
  if (!createdOk) return;

  try {
    // Runs before this method fetches the global model, so migrated values are already in the
    // store when the model is used below.
    VoGameFrameworkHelper::OldSaveDataHelper().CheckOldSave();
  } catch (const std::exception& e) {
    Gs::Debug::LogError(std::string("Try get old data but failed, ") + e.what());
  } catch (...) {
    // Whatever the migration throws, start-up goes on with the store as it is.
    Gs::Debug::LogError("Try get old data but failed, an unknown error");
  }

  GameGlobalModel* model = GameGlobalModel::Instance();

  Mvvm::WindowContainer* main = Mvvm::WindowContainer::Create("Main");
  mainContainer = main;
  model->SetMainContainer(main);
  main->Show();

  model->SetMainCanvasRect();

  Gs::Ref<GameRun> self(this);
  for (int i = 0; i < kPackageCount; ++i) {
    const Package& p = Packages()[static_cast<size_t>(i)];
    // The callback holds a weak reference, as a package may report after this component is gone,
    // and its own copy of i, so it knows which package it stands for.
    AssetManager::Instance()->LoadAssetBundle(p.fileName, p.bundleName, [self, i](const std::string& name) {
      if (GameRun* run = self.Get()) run->OnPackageLoaded(i, name);
    });
  }
}

// Index and name must both agree. For index 2, "csv/csv.ab" sets needLoad[2], while
// "music/clip.ab" reported to the same callback changes nothing. A repeated report just sets the
// flag again.
void GameRun::OnPackageLoaded(int index, const std::string& name) {
  if (index < 0 || index >= kPackageCount) return;
  // A dependency reported to this callback, or any other name, is not the package.
  if (name == Packages()[static_cast<size_t>(index)].reportedName) needLoad[static_cast<size_t>(index)] = true;
}

void GameRun::Update() {
  if (!createdOk || alreadyLoadSuc) return;
  for (bool loaded : needLoad) {
    if (!loaded) return;
  }
  // Set before the building starts, so a step that throws is not run again on the next frame.
  alreadyLoadSuc = true;
  GameGlobalModel* model = GameGlobalModel::Instance();
  model->LoadMainSpriteAtlas();
  model->SetAudioHelperByState();
  // The order matters. The main atlas is loaded above because HomeView draws its logo from it on
  // creation, and the windows come before the views because CreateViews reads the main UI root
  // that this call stores.
  CreateWindows();
  CreateViews();
}

void GameRun::CreateWindows() {
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Transform* containerRoot = mainContainer ? mainContainer->transform() : nullptr;
  struct Root {
    const char* templateName;
    void (GameGlobalModel::*store)(Gs::Transform*);
  };
  // Each entry pairs a template with the model setter that keeps its transform, so both windows
  // take the same steps. If one cannot be built, its setter is not called and the loop goes on to
  // the other.
  for (const Root& root : {Root{"MainGameWindow", &GameGlobalModel::SetMainUIRoot},
                           Root{"PopupWindow", &GameGlobalModel::SetPopupUIRoot}}) {
    if (!ShellUI::HasUITemplate(root.templateName)) {
      Gs::Debug::LogError(std::string("No UI template \"") + root.templateName + "\" in the content; start-up skips it.");
      continue;
    }
    std::shared_ptr<Gs::UITemplate> uiTemplate = GameUIHelper::CreateOneUITemplate(root.templateName);
    Gs::GameObject* go = uiTemplate ? uiTemplate->Instantiate(containerRoot) : nullptr;
    if (!go) continue;
    (model->*root.store)(go->transform());
    // The Window component is optional here: without one, the object still serves as a UI root.
    if (auto* window = go->GetComponent<Mvvm::Window>()) window->SetWindowManager(globalWindowManager.Get());
  }
}

void GameRun::CreateViews() {
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Transform* mainRoot = model->GetMainUIRoot();
  for (const char* name : kFullScreenViews) {
    ShellUI::CreateView(name, mainRoot, mainRoot, ShellUI::Missing::Error);
  }
  // Checked after the views are created, so a missing curve root costs only the animations.
  // HomeView looks its curve up in Start, not Awake, which lets this root be instantiated after
  // it.
  if (!ShellUI::HasUITemplate(kCurveRoot)) {
    std::string message = "No UI template \"";
    message += kCurveRoot;
    message += "\" in the content; start-up skips it.";
    Gs::Debug::LogError(message);
    return;
  }
  // The curve manager keeps its name map for the process; one built for an
  // earlier curve root (an engine before this one) would hand out curves
  // that are gone, so it is rebuilt from this root on first use.
  if (CurveManager::HasInstance()) CurveManager::GetInstance()->Destroy();
  std::shared_ptr<Gs::UITemplate> curves = GameUIHelper::CreateOneUITemplate(kCurveRoot);
  if (Gs::GameObject* go = curves ? curves->Instantiate(mainRoot) : nullptr) go->name = kCurveRoot;
}
