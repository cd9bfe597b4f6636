/*
 * Gives the storage root from the engine and turns event properties into one JSON debug line.
 * TGAEvent leaves the pairing to TGAEventText, so the text can be had without logging it.
 */
#include "helper/sdk/SdkTool4Vo.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "framework/json/JsonObject.h"
#include "helper/asset/GameDef.h"

namespace VoGameFrameworkHelper {

void SdkTool4Vo::Init() { _gamePlatform = "android"; }

std::string SdkTool4Vo::GetInternalPath() const { return Gs::Application::persistentDataPath(); }

std::string SdkTool4Vo::TGAEventText(const std::vector<std::string>* keyProperty,
                                     const std::vector<VoGameFramework::Json::JsonProperty>* valueProperty) {
  if (!keyProperty || !valueProperty) return {};
  VoGameFramework::Json::JsonObject properties;
  // The shorter array sets the count: three keys with two values give two properties, and the
  // third key is dropped. This also keeps both index reads in range.
  const size_t count = std::min(keyProperty->size(), valueProperty->size());
  for (size_t i = 0; i < count; ++i) properties.Set((*keyProperty)[i], (*valueProperty)[i]);
  return properties.ToString();
}

void SdkTool4Vo::TGAEvent(std::string_view /*eventStr*/, const std::vector<std::string>* keyProperty,
                          const std::vector<VoGameFramework::Json::JsonProperty>* valueProperty) {
  GameDef::DebugLog(TAG, TGAEventText(keyProperty, valueProperty));
}

void SdkTool4Vo::UploadFirebaseExceptionFile(const std::string& /*name*/, const std::string& /*path*/) {}

}  // namespace VoGameFrameworkHelper
