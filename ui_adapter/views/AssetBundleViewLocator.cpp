/*
 * Replaces the loading step of ResourcesViewLocator with a lookup in content bundles, and leaves
 * keeping, copying and settling to the base class. Both forms ask for the kept template first and
 * touch the asset manager only when there is none.
 */
#include "ui_adapter/views/AssetBundleViewLocator.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/template/UITemplate.h"
#include "helper/asset/AssetManager.h"

namespace UIAdapter {

namespace {

// Drops empty parts: "/Shop//ShopView" gives "Shop" and "ShopView", and an empty name gives no
// parts at all.
std::vector<std::string> SplitPath(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

// Only the first two parts count. "Shop/ShopView" asks for object "ShopView" with "shop" as both
// folder and bundle name; the object's own case is kept.
std::shared_ptr<Gs::UITemplate> AssetBundleViewLocator::GetOjectFromAssetBundle(const std::string& name) {
  std::vector<std::string> parts = SplitPath(name);
  if (parts.size() < 2) return nullptr;  // no object part
  std::string folder = parts[0];
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return VoGameFrameworkHelper::AssetManager::Instance()->LoadObject<Gs::UITemplate>(folder, folder, parts[1], false,
                                                                                     kTemplateSuffix, false);
}

Gs::Component* AssetBundleViewLocator::DoLoadView(const std::string& name, const ViewType& type,
                                                  Mvvm::IWindowManager* /*windowManager*/) {
  const std::string normalized = Normalize(name);
  TemplatePtr source = KeptTemplate(normalized);
  // A failed lookup passes through as null: KeepTemplate stores nothing for it, so the next
  // request tries again.
  if (!source) source = KeepTemplate(normalized, GetOjectFromAssetBundle(normalized));
  return Copy(source, type);
}

void AssetBundleViewLocator::DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
                                    Mvvm::IWindowManager* windowManager) {
  const std::string normalized = Normalize(name);
  TemplatePtr source = KeptTemplate(normalized);
  if (!source) {
    source = KeepTemplate(normalized, GetOjectFromAssetBundle(normalized));
    promise->UpdateProgress(1);
  }
  Settle(promise, normalized, source, type, windowManager);
}

}  // namespace UIAdapter
