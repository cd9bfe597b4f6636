// ResourcesViewLocator: views and windows from UI templates in the engine's
// built-in resources (the "resources" folder, framework/core/BuiltInResources.h):
// the view "Shop/ShopView.prefab" is the template file Shop/ShopView.json
// there. Names are normalized first (cut before their first ".").
//
// A loaded template is kept, deactivated, under its normalized name as a weak
// reference: every view made from it holds it, so it stays in memory while
// one of them lives, and the next request after the last one has gone loads
// it again. Because the kept template is deactivated, every copy comes up
// inactive (no hook runs) and is shown by its window manager. A copy is
// named after its template and placed at the scene root.
//
// The asynchronous form reads the template in the frame after the request
// (at once when it is kept) and settles its promise then; a missing template
// or view component fails it with NotFoundException naming the normalized
// view name. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "mvvm/views/UIViewLocatorBase.h"

namespace Gs {
class UITemplate;
class Transform;
}  // namespace Gs

namespace UIAdapter {

class ResourcesViewLocator : public Mvvm::UIViewLocatorBase {
 public:
  using TemplatePtr = std::shared_ptr<const Gs::UITemplate>;

  // The templates kept so far, by normalized name; an expired entry counts as missing.
  std::unordered_map<std::string, std::weak_ptr<const Gs::UITemplate>> templates;

 protected:
  Gs::Component* DoLoadView(const std::string& name, const ViewType& type,
                            Mvvm::IWindowManager* windowManager) override;
  void DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
              Mvvm::IWindowManager* windowManager) override;

  // The live template kept under `normalizedName`, or null.
  TemplatePtr KeptTemplate(const std::string& normalizedName) const;
  // Keeps a deactivated form of `loaded` under `normalizedName` and returns it
  // (null for no template).
  TemplatePtr KeepTemplate(const std::string& normalizedName, const std::shared_ptr<Gs::UITemplate>& loaded);
  // A copy of `source` named after it (at the scene root) and its component
  // of `type`; with none, the copy is destroyed at once and the result is null.
  static Gs::Component* Copy(const TemplatePtr& source, const ViewType& type);
  // Gives `view` the manager when it is a window and a manager is given.
  static void GiveWindowManager(Gs::Component* view, Mvvm::IWindowManager* windowManager);
  // Copies `source` and settles `promise` with the view (progress 1 first),
  // or fails it with NotFoundException(normalizedName).
  static void Settle(const ComponentPromise& promise, const std::string& normalizedName, const TemplatePtr& source,
                     const ViewType& type, Mvvm::IWindowManager* windowManager);

 private:
  // The template file of the built-in resources, or null.
  static std::shared_ptr<Gs::UITemplate> LoadFromResources(const std::string& normalizedName);
  Gs::Routine ReadNextFrame(ComponentPromise promise, std::string normalizedName, ViewType type,
                            Mvvm::WindowManagerRef manager);

  // Loads under way check it, so that a locator may go before they resume.
  std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};

}  // namespace UIAdapter
