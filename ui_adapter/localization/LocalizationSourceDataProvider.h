// Localization data providers that read the content bundles through the
// asset manager (which must have loaded them): the bundle
// localization/default.ab holds the sets every culture reads first, and
// localization/<two-letter code>.ab ("fr") a language's own. The language
// pass runs only for a code other than "en" that LocalCountry lists, and
// LocalCountry starts with "en" alone, so a caller adds the codes it ships.
// The default objects come first, then the language's, each in the order of
// the object names; a later value replaces an earlier one for the same key.
//
// - LocalizationSourceDataProvider reads localization source assets
//   (".asset"). When neither pass finds one it logs the error
//   "LocalizationSourceDataProvider err" and gives the empty dictionary.
// - LocalizationTextAssetProvider reads XML text assets (".xml") and parses
//   each with its document parser for the culture; a text that does not
//   parse is skipped (a warning names it when warnings are enabled).
//
// Both complete their result before Load returns. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mvvm/localization/IDataProvider.h"
#include "mvvm/localization/IDocumentParser.h"

namespace UIAdapter {

class LocalizationSourceDataProvider : public Mvvm::IDataProvider {
 public:
  explicit LocalizationSourceDataProvider(std::vector<std::string> sourceArr);

  std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>> Load(const Mvvm::CultureInfo& culture) override;

  // The two-letter codes whose bundles exist besides the default one.
  std::vector<std::string> LocalCountry{"en"};

 private:
  std::vector<std::string> sourceArr;
};

class LocalizationTextAssetProvider : public Mvvm::IDataProvider {
 public:
  // `textArr` must not be empty (ArgumentException naming "arr"); without a
  // parser the framework's XML parser is used.
  explicit LocalizationTextAssetProvider(std::vector<std::string> textArr,
                                         std::shared_ptr<Mvvm::IDocumentParser> parser = nullptr);

  std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>> Load(const Mvvm::CultureInfo& culture) override;

  std::vector<std::string> LocalCountry{"en"};

 private:
  std::vector<std::string> textArr;
  std::shared_ptr<Mvvm::IDocumentParser> parser;
};

}  // namespace UIAdapter
