/*
 * Makes views by copying deactivated templates that are cached by normalized name. A request goes
 * through KeptTemplate, then on a miss through LoadFromResources and KeepTemplate, and ends in
 * Copy. The cache holds weak references only; the strong one sits in a holder component on each
 * copy, so a template lives as long as some view made from it. Asynchronous requests share the
 * same steps, with Settle turning the outcome into a promise result.
 */
#include "ui_adapter/views/ResourcesViewLocator.h"

#include <exception>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/UITemplate.h"
#include "framework/core/BuiltInResources.h"
#include "mvvm/async/Executors.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/Window.h"

namespace UIAdapter {

namespace {

// Keeps a view's template alive while the view lives, which is what lets the
// locators keep templates by weak reference only.
class ViewTemplateHolder final : public Gs::Component {
 public:
  ResourcesViewLocator::TemplatePtr source;
};

}  // namespace

ResourcesViewLocator::TemplatePtr ResourcesViewLocator::KeptTemplate(const std::string& normalizedName) const {
  auto it = templates.find(normalizedName);
  // lock() gives null for an expired entry, so callers treat it just like a name never loaded.
  return it == templates.end() ? nullptr : it->second.lock();
}

ResourcesViewLocator::TemplatePtr ResourcesViewLocator::KeepTemplate(const std::string& normalizedName,
                                                                     const std::shared_ptr<Gs::UITemplate>& loaded) {
  if (!loaded) return nullptr;
  // The root is copied and changed here, then built into a new template, so `loaded` itself stays
  // as it was.
  Gs::TemplateNode root = loaded->root();
  root.active = false;
  auto kept = std::make_shared<const Gs::UITemplate>(loaded->name(), std::move(root));
  // This replaces an expired entry of the same name. The map does not own the template: the caller
  // must hold the returned pointer until a copy has its holder, or the template is gone.
  templates[normalizedName] = kept;
  return kept;
}

Gs::Component* ResourcesViewLocator::Copy(const TemplatePtr& source, const ViewType& type) {
  if (!source) return nullptr;
  Gs::GameObject* copy = source->Instantiate();
  if (!copy) return nullptr;  // a load error, logged by the template
  copy->name = source->name();
  Gs::Component* view = type.FindOn(copy);
  if (!view) {
    // Without its view component the copy is useless, and it must not stay behind in the scene.
    Gs::Object::DestroyImmediate(copy);
    return nullptr;
  }
  // This reference keeps the template cached after the caller's pointer goes; without it every
  // request would load again.
  copy->AddComponent<ViewTemplateHolder>()->source = source;
  return view;
}

void ResourcesViewLocator::GiveWindowManager(Gs::Component* view, Mvvm::IWindowManager* windowManager) {
  if (!windowManager) return;
  if (auto* window = dynamic_cast<Mvvm::Window*>(view)) window->SetWindowManager(windowManager);
}

// The file name is what follows the last "/": "Shop/ShopView" gives "ShopView". Without a "/",
// rfind gives npos, and npos + 1 wraps to 0, so the whole name is used. A missing file gives null
// silently, while a file that does not parse is logged first; callers see null for both.
std::shared_ptr<Gs::UITemplate> ResourcesViewLocator::LoadFromResources(const std::string& normalizedName) {
  std::optional<std::string> text = VoGameFramework::Core::BuiltInResources::LoadTextAsset(normalizedName);
  if (!text) return nullptr;
  std::string error;
  // Named like its file, as a template from a bundle is named like its asset.
  const std::string fileName = normalizedName.substr(normalizedName.rfind('/') + 1);
  std::shared_ptr<Gs::UITemplate> parsed = Gs::UITemplate::Parse(fileName, *text, &error);
  if (!parsed) Gs::Debug::LogError("UI template \"" + normalizedName + "\" of the built-in resources: " + error);
  return parsed;
}

Gs::Component* ResourcesViewLocator::DoLoadView(const std::string& name, const ViewType& type,
                                                Mvvm::IWindowManager* /*windowManager*/) {
  const std::string normalized = Normalize(name);
  TemplatePtr source = KeptTemplate(normalized);
  if (!source) source = KeepTemplate(normalized, LoadFromResources(normalized));
  return Copy(source, type);
}

void ResourcesViewLocator::Settle(const ComponentPromise& promise, const std::string& normalizedName,
                                  const TemplatePtr& source, const ViewType& type,
                                  Mvvm::IWindowManager* windowManager) {
  Gs::Component* view = Copy(source, type);
  // Progress reaches 1 on failure too, before the promise is settled either way.
  promise->UpdateProgress(1);
  if (!view) {
    promise->SetException(std::make_exception_ptr(Mvvm::NotFoundException(normalizedName)));
    return;
  }
  // The window gets its manager before the result is set, so whoever receives the view finds it
  // ready.
  GiveWindowManager(view, windowManager);
  promise->SetResult(Gs::Ref<Gs::Component>(view));
}

void ResourcesViewLocator::DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
                                  Mvvm::IWindowManager* windowManager) {
  const std::string normalized = Normalize(name);
  // The local pointer keeps the weakly cached template alive through Settle.
  if (TemplatePtr kept = KeptTemplate(normalized)) {
    Settle(promise, normalized, kept, type, windowManager);
    return;
  }
  promise->UpdateProgress(0);
  Mvvm::Executors::RunOnCoroutine(ReadNextFrame(promise, normalized, type, Mvvm::WindowManagerRef(windowManager)));
}

Gs::Routine ResourcesViewLocator::ReadNextFrame(ComponentPromise promise, std::string normalizedName, ViewType type,
                                                Mvvm::WindowManagerRef manager) {
  // The token is watched weakly, so a waiting load does not prolong the locator's life. After the
  // yield, no member may be touched until the check has passed.
  std::weak_ptr<int> alive = lifeToken;
  co_yield nullptr;
  if (alive.expired()) {
    promise->SetException(std::make_exception_ptr(Mvvm::NotFoundException(normalizedName)));
    co_return;
  }
  // The cache is asked again because another request for the same name may have filled it during
  // the wait; two loads would otherwise keep two templates.
  TemplatePtr source = KeptTemplate(normalizedName);
  if (!source) source = KeepTemplate(normalizedName, LoadFromResources(normalizedName));
  Settle(promise, normalizedName, source, type, manager.Get());
}

}  // namespace UIAdapter
