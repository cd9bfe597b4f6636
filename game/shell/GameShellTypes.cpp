/*
 * Connects the type names used in scene and template data with C++ classes. The asset hooks, the
 * general UI components and the cut mode's types go through their own helpers, while the shell's
 * types share one registration path with the same strict property check.
 */
#include "game/shell/GameShellTypes.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/template/ComponentRegistry.h"
#include "game/shell/BgView.h"
#include "game/cut/CutTypes.h"
#include "game/shell/GameRun.h"
#include "game/shell/HomeView.h"
#include "game/shell/MainGameWindow.h"
#include "game/shell/MaskView.h"
#include "game/shell/PopupWindow.h"
#include "game/ui/GameUIComponentTypes.h"
#include "helper/asset_hooks/TemplateAssetHooks.h"
#include "mvvm/views/GlobalWindowManager.h"

namespace {

// The shell's types take no properties: a template that gives one has a typo.
template <class T>
void RegisterPlain(const char* typeName) {
  // Only the "type" key itself is let through. {"type": "BgView"} passes, while {"type": "BgView",
  // "speed": 2} throws with "speed" in the message, so a misspelt template is reported and not
  // silently ignored.
  std::function<void(T&, const nlohmann::json&)> check = [](T&, const nlohmann::json& props) {
    for (const auto& item : props.items()) {
      const std::string& key = item.key();
      if (key != "type") throw std::invalid_argument("unknown property \"" + key + "\"");
    }
  };
  Gs::ComponentRegistry::Register<T>(typeName, check);
}

}  // namespace

void RegisterShellTypes() {
  VoGameFrameworkHelper::InstallTemplateAssetHooks();
  RegisterGameUIComponentTypes();
  RegisterPlain<GameRun>("GameRun");
  RegisterPlain<Mvvm::GlobalWindowManager>("GlobalWindowManager");
  RegisterPlain<MainGameWindow>("MainGameWindow");
  RegisterPlain<PopupWindow>("PopupWindow");
  RegisterPlain<BgView>("BgView");
  RegisterPlain<HomeView>("HomeView");
  RegisterPlain<MaskView>("MaskView");
  RegisterCutTypes();
}
