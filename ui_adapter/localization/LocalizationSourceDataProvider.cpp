/*
 * Builds a localization dictionary synchronously from bundle objects, in two variants that share
 * the helpers at the top. Load collects the default objects through LoadSet, appends the
 * language's when ReadsLanguageSet allows it, and folds the list into one dictionary with Merge,
 * so list order decides which value wins. An exception on the way becomes a failed result instead
 * of leaving Load.
 */
#include "ui_adapter/localization/LocalizationSourceDataProvider.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/bundle/TextAsset.h"
#include "engine/log/Log.h"
#include "framework/core/Exceptions.h"
#include "helper/asset/AssetManager.h"
#include "mvvm/core/Log.h"
#include "mvvm/localization/XmlDocumentParser.h"
#include "ui_adapter/localization/LocalizationAssetTypes.h"

namespace UIAdapter {

namespace {

using Result = std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>>;
using Done = Mvvm::ProgressResult<float, Mvvm::LocalizedData>;

constexpr const char* kBundleFolder = "localization";
constexpr const char* kDefaultSet = "default";

// The objects `names` of localization/<set>.ab that are there, in order.
template <class T>
std::vector<std::shared_ptr<T>> LoadSet(const std::vector<std::string>& names, const std::string& set,
                                        const char* suffix) {
  std::vector<std::shared_ptr<T>> found;
  auto* assets = VoGameFrameworkHelper::AssetManager::Instance();
  for (const std::string& name : names) {
    // A name without an object in this set is passed over, so a language set may cover just some
    // of the names and the default values stay for the rest.
    if (auto object = assets->LoadObject<T>(kBundleFolder, set, name, false, suffix, true)) found.push_back(object);
  }
  return found;
}

// The culture's own set, when the bundles carry one for it.
bool ReadsLanguageSet(const Mvvm::CultureInfo& culture, const std::vector<std::string>& localCountry) {
  const std::string& code = culture.TwoLetterISOLanguageName();
  return code != "en" && std::find(localCountry.begin(), localCountry.end(), code) != localCountry.end();
}

// Plain insert would keep the value already there, and a language's text could not replace the
// default. {"shop": "Shop"} merged with {"shop": "Boutique"} ends as "Boutique".
void Merge(Mvvm::LocalizedData& into, const Mvvm::LocalizedData& from) {
  for (const auto& [key, value] : from) into.insert_or_assign(key, value);
}

}  // namespace

LocalizationSourceDataProvider::LocalizationSourceDataProvider(std::vector<std::string> names)
    : sourceArr(std::move(names)) {
  RegisterLocalizationAssetTypes();
}

Result LocalizationSourceDataProvider::Load(const Mvvm::CultureInfo& culture) {
  try {
    auto found = LoadSet<Mvvm::LocalizationSourceAsset>(sourceArr, kDefaultSet, ".asset");
    if (ReadsLanguageSet(culture, LocalCountry)) {
      auto language = LoadSet<Mvvm::LocalizationSourceAsset>(sourceArr, culture.TwoLetterISOLanguageName(), ".asset");
      found.insert(found.end(), language.begin(), language.end());
    }
    if (found.empty()) {
      Gs::Debug::LogError("LocalizationSourceDataProvider err");
      // Finding nothing still completes the load, with no entries; the caller sees no exception
      // for it.
      return Done::FromResult({});
    }
    Mvvm::LocalizedData dictionary;
    for (const auto& asset : found) Merge(dictionary, asset->data);
    return Done::FromResult(std::move(dictionary));
  } catch (...) {
    return Done::FromException(std::current_exception());
  }
}

LocalizationTextAssetProvider::LocalizationTextAssetProvider(std::vector<std::string> names,
                                                             std::shared_ptr<Mvvm::IDocumentParser> documentParser)
    : textArr(std::move(names)), parser(std::move(documentParser)) {
  // Tests the member, since names has already been moved from.
  if (textArr.empty()) throw VoGameFramework::Core::ArgumentException("The array must not be empty.", "arr");
  if (!parser) parser = std::make_shared<Mvvm::XmlDocumentParser>();
}

Result LocalizationTextAssetProvider::Load(const Mvvm::CultureInfo& culture) {
  try {
    auto found = LoadSet<Gs::TextAsset>(textArr, kDefaultSet, ".xml");
    if (ReadsLanguageSet(culture, LocalCountry)) {
      auto language = LoadSet<Gs::TextAsset>(textArr, culture.TwoLetterISOLanguageName(), ".xml");
      found.insert(found.end(), language.begin(), language.end());
    }
    Mvvm::LocalizedData dictionary;
    for (const auto& text : found) {
      // The inner try confines a std::exception to the text that raised it. Anything else reaches
      // the outer catch and fails the whole load.
      try {
        Merge(dictionary, parser->Parse(text->text(), culture));
      } catch (const std::exception& e) {
        if (Mvvm::Log::IsWarnEnabled()) {
          Mvvm::Log::Warn("An error occurred when loading localized data from \"" + text->name +
                          "\".Error:" + e.what());
        }
      }
    }
    // When no text was found this is an empty dictionary, and unlike the source asset variant
    // nothing is logged.
    return Done::FromResult(std::move(dictionary));
  } catch (...) {
    return Done::FromException(std::current_exception());
  }
}

}  // namespace UIAdapter
