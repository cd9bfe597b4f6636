/*
 * Turns a template name into a placed view, or into null when a step on the way fails. OpenPopup
 * hands CreateView the two UI roots of the global model, and CreateView asks HasUITemplate before
 * it builds, so an absent name ends in one log line of the chosen severity. No answer is cached:
 * each call searches the bundle groups again.
 */
#include "game/shell/ShellUI.h"

#include <memory>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/template/UITemplate.h"
#include "framework/bundle/AssetBundleMgr.h"
#include "game/core/GameGlobalModel.h"
#include "game/ui/GameUIHelper.h"
#include "helper/asset/AssetManager.h"
#include "mvvm/views/UIView.h"

namespace {

const std::string kTemplateBundle =
    std::string(GameUIHelper::kTemplateFile) + "/" + GameUIHelper::kTemplateBundle + ".ab";

}  // namespace

bool ShellUI::HasUITemplate(const std::string& templateName) {
  using VoGameFrameworkHelper::AssetManager;
  using VoGameFrameworkHelper::PlayMode;
  // In any other play mode the answer is false without a search, so CreateView opens nothing
  // there.
  if (AssetManager::CurPlayMode != PlayMode::UseExistingBuild) return false;
  // Walk the groups ourselves: the bundle layer's own lookups log every miss.
  auto* bundles = VoGameFramework::AssetHelper::AssetBundleMgr::Instance();
  for (const auto& [name, group] : bundles->Groups()) {
    auto loader = group->GetSingleABLoaderFromMultiABMgr(kTemplateBundle);
    // A group that lacks the bundle, or whose loader is empty, doesn't end the search; a later
    // group may still hold the template.
    if (!loader || !loader->Loader()) continue;
    const std::shared_ptr<Gs::AssetBundle>& bundle = loader->Loader()->CurrentAssetBundle();
    if (bundle && bundle->Contains(templateName)) return true;
  }
  return false;
}

Mvvm::UIView* ShellUI::CreateView(const std::string& templateName, Gs::Transform* createUnder, Gs::Transform* placeUnder,
                                  Missing missing) {
  if (!HasUITemplate(templateName)) {
    const std::string line = "No UI template \"" + templateName + "\" in the content; nothing opens.";
    if (missing == Missing::Warning) {
      Gs::Debug::LogWarning(line);
    } else {
      Gs::Debug::LogError(line);
    }
    return nullptr;
  }
  std::shared_ptr<Gs::UITemplate> uiTemplate = GameUIHelper::CreateOneUITemplate(templateName);
  if (!uiTemplate) return nullptr;
  Gs::GameObject* go = uiTemplate->Instantiate(createUnder);  // a load error is logged by the template layer
  if (!go) return nullptr;
  auto* view = go->GetComponent<Mvvm::UIView>();
  if (!view) {
    Gs::Debug::LogError("UI template \"" + templateName + "\" has no view; its instance is dropped.");
    // The instance already hangs under createUnder by now, so returning without this would leave
    // an object there that no caller knows of.
    Gs::Object::Destroy(go);
    return nullptr;
  }
  GameUIHelper::SetBaseUIConfig(view, placeUnder);
  return view;
}

float ShellUI::CanvasHeightRatio() {
  GameGlobalModel* model = GameGlobalModel::Instance();
  Gs::Transform* canvas = model->GetMainCanvasRect();
  if (!canvas) return 1;
  // A canvas 1920 high gives 1920 / 2436, about 0.79; a taller one than the reference gives more
  // than 1.
  return canvas->rect().height / model->baseCanvasRect.y;
}

Mvvm::UIView* ShellUI::OpenPopup(const std::string& templateName) {
  GameGlobalModel* model = GameGlobalModel::Instance();
  return CreateView(templateName, model->GetMainUIRoot(), model->GetPopupUIRoot(), Missing::Warning);
}
