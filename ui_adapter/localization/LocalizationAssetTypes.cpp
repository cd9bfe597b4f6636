/*
 * Teaches the asset decoders to turn JSON text into a localization source asset. The decoder is
 * registered once per process and, for each asset of that type, returns a completely filled object
 * or throws, so a half-read source is never handed on.
 */
#include "ui_adapter/localization/LocalizationAssetTypes.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/bundle/AssetDecoders.h"
#include "mvvm/localization/LocalizedData.h"

namespace UIAdapter {

void RegisterLocalizationAssetTypes() {
  static std::once_flag once;
  // Concurrent first callers wait here until the registration is done; if it throws, a later call
  // tries again.
  std::call_once(once, [] {
    Gs::AssetDecoders::Register<Mvvm::LocalizationSourceAsset>(kLocalizationAssetType, [](const Gs::AssetData& data) {
      nlohmann::json doc = nlohmann::json::parse(data.Text());  // throws on malformed text
      if (!doc.is_object()) throw std::runtime_error("a localization source is a JSON object of key to text");
      auto asset = std::make_shared<Mvvm::LocalizationSourceAsset>();
      asset->name = data.name;
      for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) throw std::runtime_error("the value of \"" + key + "\" is not text");
        asset->data[key] = value.get<std::string>();
      }
      return asset;
    });
  });
}

}  // namespace UIAdapter
