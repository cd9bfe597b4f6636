// AssetBundleViewLocator: views and windows from UI templates in the content
// bundles, through the asset manager. A view name is "folder/object" (a
// template file suffix may follow): the template is the object `object` of
// the bundle folder/folder.ab, the folder in lower case, so "Shop/ShopView"
// is the object ShopView of shop/shop.ab. The bundle must be loaded already;
// the locator does not load bundles.
//
// Templates are kept as ResourcesViewLocator keeps them (weakly, deactivated,
// alive while a view made from them lives), and copies are made the same way.
// The asynchronous form settles its promise before it returns. A name without
// an object part finds nothing: the synchronous form gives none and the
// asynchronous one fails with NotFoundException, like any missing template.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "ui_adapter/views/ResourcesViewLocator.h"

namespace UIAdapter {

class AssetBundleViewLocator : public ResourcesViewLocator {
 public:
  // The suffix the asset manager's source-tree mode gives template files.
  static constexpr std::string_view kTemplateSuffix = ".json";

  // The template named by `name` ("folder/object"), or null.
  std::shared_ptr<Gs::UITemplate> GetOjectFromAssetBundle(const std::string& name);

 protected:
  Gs::Component* DoLoadView(const std::string& name, const ViewType& type,
                            Mvvm::IWindowManager* windowManager) override;
  void DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
              Mvvm::IWindowManager* windowManager) override;
};

}  // namespace UIAdapter
