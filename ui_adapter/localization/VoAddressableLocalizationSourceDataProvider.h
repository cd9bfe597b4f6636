// Localization data providers that find their sources through the
// addressable asset system. A source belongs to a set by the folder of its
// internal id (its path when packed): ".../default/...", ".../fr/...",
// ".../fr-FR/...". The sets are read in that order, the full name's only
// when it differs from the two-letter code, later values replacing earlier
// ones for the same key.
//
// - VoAddressableLocalizationSourceDataProvider reads localization source
//   assets. Given keys (addresses or labels), it asks for all their
//   locations together and keeps, per set, those of the set whose address
//   ends in one of `filenames` (all of them when `filenames` is empty).
//   Given addresses instead, each address also stands for its siblings in
//   the other sets: loc/default/ui read for fr-FR asks for loc/default/ui,
//   loc/fr/ui and loc/fr-FR/ui. The loaded assets stay loaded until Dispose.
// - VoXmlAddressableDataProvider reads XML text assets (internal ids ending
//   in ".xml", any case) and parses each with its document parser; the texts
//   are given back once parsed.
//
// A source that cannot be loaded or read is skipped (with a warning naming
// it, when warnings are enabled); a failed location query fails the whole
// load, with the warning "An error occurred when loading localized data.Error:"
// and the error. Loads run as routines of the application context, over
// frames. Main thread only.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addressables/AsyncOperation.h"
#include "addressables/ResourceLocation.h"
#include "engine/routine/Routine.h"
#include "mvvm/localization/IDataProvider.h"
#include "mvvm/localization/IDocumentParser.h"

namespace UIAdapter {

class VoAddressableLocalizationSourceDataProvider : public Mvvm::IDataProvider {
 public:
  using Strings = std::optional<std::vector<std::string>>;
  using Locations = std::vector<Gs::AddressableAssets::ResourceLocation>;

  // By keys, filtered by file names; nullopt for either is refused
  // (ArgumentNullException naming "keys" or "filenames").
  VoAddressableLocalizationSourceDataProvider(Strings keys, Strings filenames);
  // By addresses; nullopt is refused (ArgumentNullException naming "addresses").
  explicit VoAddressableLocalizationSourceDataProvider(Strings addresses);

  std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>> Load(const Mvvm::CultureInfo& culture) override;
  std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>> LoadByKeys(const Mvvm::CultureInfo& culture,
                                                                                std::vector<std::string> keys,
                                                                                std::vector<std::string> filenames);
  std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>> LoadByAddress(
      const Mvvm::CultureInfo& culture, const std::vector<std::string>& addresses);

  // The locations of `list` in the set `languageTag` (internal id containing
  // "/" + tag + "/") whose address's last segment is one of `filenames`
  // (any, when it is empty).
  static Locations GetResourceLocations(const Locations& list, const std::string& languageTag,
                                        const std::vector<std::string>& filenames);
  // Appends `address` and its siblings for the culture's sets to `keys`. The
  // set folder is the segment before the address's last one; an address
  // without "/" is refused (ArgumentException naming "address").
  static void AddAddress(std::vector<std::string>& keys, const std::string& address, const Mvvm::CultureInfo& culture);

  // Gives back every asset loaded so far; later calls do nothing.
  void Dispose();

 private:
  // Shared with the loads under way, which may outlive the provider.
  struct HandleStore {
    std::vector<Gs::AddressableAssets::AsyncOperationHandle<std::shared_ptr<Mvvm::LocalizationSourceAsset>>> handles;
    bool disposedValue = false;
  };
  static Gs::Routine LoadSets(std::shared_ptr<Mvvm::ProgressResult<float, Mvvm::LocalizedData>> promise,
                              std::shared_ptr<HandleStore> store, Mvvm::CultureInfo culture,
                              std::vector<std::string> keys, std::vector<std::string> filenames);

  Strings keys;
  Strings filenames;
  Strings addresses;
  std::shared_ptr<HandleStore> store = std::make_shared<HandleStore>();
};

class VoXmlAddressableDataProvider : public Mvvm::IDataProvider {
 public:
  using Strings = std::optional<std::vector<std::string>>;

  // nullopt keys or a null parser are refused (ArgumentNullException naming
  // "keys" or "parser"); the forms without a parser use the framework's XML parser.
  explicit VoXmlAddressableDataProvider(const std::string& key);
  explicit VoXmlAddressableDataProvider(Strings keys);
  VoXmlAddressableDataProvider(const std::string& key, std::shared_ptr<Mvvm::IDocumentParser> parser);
  VoXmlAddressableDataProvider(Strings keys, std::shared_ptr<Mvvm::IDocumentParser> parser);

  std::shared_ptr<Mvvm::IProgressResult<float, Mvvm::LocalizedData>> Load(const Mvvm::CultureInfo& culture) override;

 private:
  std::vector<std::string> keys;
  std::shared_ptr<Mvvm::IDocumentParser> parser;
};

}  // namespace UIAdapter
