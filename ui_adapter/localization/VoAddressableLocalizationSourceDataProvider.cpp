/*
 * Loads localization data asynchronously through Addressables. Load returns a promise at once and
 * a coroutine completes it: query the locations for the keys, group them by the culture's set
 * names, load one set after another and merge, so a later set overrides an earlier one. Addresses
 * are first expanded into keys for the culture and then take the same path. Source assets stay
 * loaded through handles in a shared store until Dispose, while XML texts are released as soon as
 * they are parsed. A single failed source is skipped with a warning; a failed query fails the
 * promise.
 */
#include "ui_adapter/localization/VoAddressableLocalizationSourceDataProvider.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <typeindex>
#include <utility>

#include "addressables/Addressables.h"
#include "engine/bundle/TextAsset.h"
#include "framework/core/Exceptions.h"
#include "mvvm/async/Executors.h"
#include "mvvm/core/Log.h"
#include "mvvm/localization/XmlDocumentParser.h"
#include "ui_adapter/localization/LocalizationAssetTypes.h"

namespace UIAdapter {

namespace {

namespace AA = Gs::AddressableAssets;
using Mvvm::LocalizationSourceAsset;
using Mvvm::LocalizedData;
using Result = std::shared_ptr<Mvvm::IProgressResult<float, LocalizedData>>;
using Promise = std::shared_ptr<Mvvm::ProgressResult<float, LocalizedData>>;
using Locations = std::vector<AA::ResourceLocation>;
using LocationQuery = AA::AsyncOperationHandle<Locations>;

void Merge(LocalizedData& into, const LocalizedData& from) {
  for (const auto& [key, value] : from) into.insert_or_assign(key, value);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The length test must come first, or the iterator below would start before the text. The casts
// are needed because tolower is undefined for negative char values. "ui.XML" matches ".xml".
bool EndsWithIgnoringCase(const std::string& text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// Every occurrence of `from` in `text` replaced by `to`, left to right.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern is found at every position without moving start forward, so the loop would
  // not end.
  if (from.empty()) return text;
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start).append(to);
    // Continues after the match, so inserted text is not searched again. For "x/default/y" with
    // "/default/" to "/fr/": the match is at 1, "x/fr/" is written, start becomes 10 and the tail
    // "y" is appended.
    start = at + from.size();
  }
  return out.append(text, start, std::string::npos);
}

// One source skipped, the others still read.
void WarnSkipped(const std::string& name, const std::string& error) {
  if (Mvvm::Log::IsWarnEnabled()) {
    Mvvm::Log::Warn("An error occurred when loading localized data from \"" + name + "\".Error:" + error);
  }
}

// The whole load failed.
void FailLoad(const Promise& promise, std::exception_ptr error) {
  // The exception is rethrown just to read its message, so this work is done only when warnings
  // are on. The promise receives the original exception either way.
  if (Mvvm::Log::IsWarnEnabled()) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    Mvvm::Log::Warn("An error occurred when loading localized data.Error:" + what);
  }
  promise->SetException(std::move(error));
}

// The locations a query found, or the error it ended with (thrown).
Locations QueryResult(const LocationQuery& query) {
  // Throwing sends a failed query into the calling coroutine's catch block, which releases the
  // query and fails the promise.
  if (query.Status() != AA::AsyncOperationStatus::Succeeded) throw std::runtime_error(query.OperationException());
  return query.Result();
}

// Loads every location of `part` and hands each finished load to `take`, in order.
template <class T, class Take>
Gs::Routine LoadEach(Locations part, Take take) {
  // All loads are started before the first wait, so they can overlap. Because take runs after the
  // last wait, results are handled in the order of the locations and not in the order they finish,
  // which keeps merging predictable. take also receives failed loads and is responsible for
  // releasing or keeping each handle.
  std::vector<AA::AsyncOperationHandle<std::shared_ptr<T>>> loads;
  loads.reserve(part.size());
  for (const AA::ResourceLocation& location : part) loads.push_back(AA::Addressables::LoadAssetAsync<T>(location));
  for (const auto& load : loads) co_yield load.Wait();
  for (size_t i = 0; i < loads.size(); ++i) take(part[i], loads[i]);
}

// The parameters are taken by value because the coroutine keeps running after Load has returned,
// when references to the caller's arguments could dangle.
Gs::Routine LoadXmlSets(Promise promise, std::shared_ptr<Mvvm::IDocumentParser> parser, Mvvm::CultureInfo culture,
                        std::vector<std::string> keys) {
  // Declared outside the try so that the catch block can release it. It is still invalid there if
  // starting the query threw, hence the IsValid test.
  LocationQuery query;
  try {
    query = AA::Addressables::LoadResourceLocationsAsync<Gs::TextAsset>(keys, AA::MergeMode::Union);
    co_yield query.Wait();
    Locations xml = QueryResult(query);
    std::erase_if(xml, [](const AA::ResourceLocation& l) { return !EndsWithIgnoringCase(l.InternalId, ".xml"); });
    LocalizedData dictionary;
    for (const std::string& set : culture.LocalizationSetNames()) {
      Locations part;
      for (const AA::ResourceLocation& l : xml) {
        // The slashes make this a match on a whole folder name: "/fr/" is found in
        // "Assets/Text/fr/ui.xml" but not in "Assets/Text/fr-FR/ui.xml".
        if (Contains(l.InternalId, "/" + set + "/")) part.push_back(l);
      }
      if (part.empty()) continue;
      // Capturing by reference works because this coroutine stays suspended, with its locals
      // alive, until LoadEach has finished. Waiting for one set before starting the next also
      // keeps the override order.
      co_yield LoadEach<Gs::TextAsset>(std::move(part), [&](const AA::ResourceLocation& location, const auto& load) {
        if (load.Status() == AA::AsyncOperationStatus::Succeeded && load.Result()) {
          try {
            Merge(dictionary, parser->Parse(load.Result()->text(), culture));
          } catch (const std::exception& e) {
            WarnSkipped(load.Result()->name, e.what());
          }
        } else {
          WarnSkipped(location.PrimaryKey, load.OperationException());
        }
        AA::Addressables::Release(load);  // the text is read; nothing needs it any more
      });
    }
    AA::Addressables::Release(query);
    promise->SetResult(std::move(dictionary));
  } catch (...) {
    if (query.IsValid()) AA::Addressables::Release(query);
    FailLoad(promise, std::current_exception());
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] VoAddressableLocalizationSourceDataProvider
// ---------------------------------------------------------------------------

VoAddressableLocalizationSourceDataProvider::VoAddressableLocalizationSourceDataProvider(Strings keyList,
                                                                                         Strings fileNames)
    : keys(std::move(keyList)), filenames(std::move(fileNames)) {
  // Both lists must be present, but an empty filenames list is accepted and means no filtering by
  // name.
  if (!keys) throw VoGameFramework::Core::ArgumentNullException("keys");
  if (!filenames) throw VoGameFramework::Core::ArgumentNullException("filenames");
  RegisterLocalizationAssetTypes();
}

// Leaves keys unset, which is how Load recognises a provider built from addresses.
VoAddressableLocalizationSourceDataProvider::VoAddressableLocalizationSourceDataProvider(Strings addressList)
    : addresses(std::move(addressList)) {
  if (!addresses) throw VoGameFramework::Core::ArgumentNullException("addresses");
  RegisterLocalizationAssetTypes();
}

Result VoAddressableLocalizationSourceDataProvider::Load(const Mvvm::CultureInfo& culture) {
  if (keys) return LoadByKeys(culture, *keys, *filenames);
  return LoadByAddress(culture, *addresses);
}

// Holds its own reference to the store, so the handles have a valid place to go even if the
// provider is destroyed during the load.
Gs::Routine VoAddressableLocalizationSourceDataProvider::LoadSets(Promise promise, std::shared_ptr<HandleStore> store,
                                                                  Mvvm::CultureInfo culture,
                                                                  std::vector<std::string> keys,
                                                                  std::vector<std::string> filenames) {
  LocationQuery query;
  try {
    query = AA::Addressables::LoadResourceLocationsAsync<LocalizationSourceAsset>(keys, AA::MergeMode::Union);
    co_yield query.Wait();
    const Locations all = QueryResult(query);
    LocalizedData dictionary;
    for (const std::string& set : culture.LocalizationSetNames()) {
      Locations part = GetResourceLocations(all, set, filenames);
      if (part.empty()) continue;
      co_yield LoadEach<LocalizationSourceAsset>(
          std::move(part), [&](const AA::ResourceLocation& location, const auto& load) {
            if (load.Status() == AA::AsyncOperationStatus::Succeeded && load.Result()) {
              Merge(dictionary, load.Result()->data);
            } else {
              WarnSkipped(location.PrimaryKey, load.OperationException());
            }
            // Kept until Dispose, which lets the sources stay loaded; one that failed holds nothing.
            if (store->disposedValue || load.Status() != AA::AsyncOperationStatus::Succeeded) {
              AA::Addressables::Release(load);
            } else {
              store->handles.push_back(load);
            }
          });
    }
    AA::Addressables::Release(query);
    promise->SetResult(std::move(dictionary));
  } catch (...) {
    if (query.IsValid()) AA::Addressables::Release(query);
    FailLoad(promise, std::current_exception());
  }
}

// The lists arrive as copies that the coroutine takes over, so the provider's own lists stay
// intact for the next Load. The promise may still be pending when it is returned.
Result VoAddressableLocalizationSourceDataProvider::LoadByKeys(const Mvvm::CultureInfo& culture,
                                                               std::vector<std::string> keyList,
                                                               std::vector<std::string> fileNames) {
  auto promise = std::make_shared<Mvvm::ProgressResult<float, LocalizedData>>();
  Mvvm::Executors::RunOnCoroutine(LoadSets(promise, store, culture, std::move(keyList), std::move(fileNames)));
  return promise;
}

Result VoAddressableLocalizationSourceDataProvider::LoadByAddress(const Mvvm::CultureInfo& culture,
                                                                  const std::vector<std::string>& addressList) {
  std::vector<std::string> keyList;
  // A malformed address is reported through a failed promise, so callers handle it in the same way
  // as an error during loading.
  try {
    for (const std::string& address : addressList) AddAddress(keyList, address, culture);
  } catch (...) {
    auto promise = std::make_shared<Mvvm::ProgressResult<float, LocalizedData>>();
    FailLoad(promise, std::current_exception());
    return promise;
  }
  return LoadByKeys(culture, std::move(keyList), {});
}

// Keeps the list's order. The language folder is looked for in InternalId, while the file name is
// compared with the last segment of PrimaryKey, extension included.
VoAddressableLocalizationSourceDataProvider::Locations
VoAddressableLocalizationSourceDataProvider::GetResourceLocations(const Locations& list, const std::string& languageTag,
                                                                  const std::vector<std::string>& fileNames) {
  Locations found;
  const std::string folder = "/" + languageTag + "/";
  for (const AA::ResourceLocation& location : list) {
    if (!Contains(location.InternalId, folder)) continue;
    if (!fileNames.empty()) {
      // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole key is compared.
      // "Text/fr/ui.asset" gives "ui.asset".
      const std::string last = location.PrimaryKey.substr(location.PrimaryKey.rfind('/') + 1);
      if (std::find(fileNames.begin(), fileNames.end(), last) == fileNames.end()) continue;
    }
    found.push_back(location);
  }
  return found;
}

// Adds the address itself and its variants for the culture, by swapping the folder that holds the
// file. With culture "fr-FR", "Assets/Text/default/ui.asset" also yields "Assets/Text/fr/ui.asset"
// and "Assets/Text/fr-FR/ui.asset".
void VoAddressableLocalizationSourceDataProvider::AddAddress(std::vector<std::string>& keyList,
                                                             const std::string& address,
                                                             const Mvvm::CultureInfo& culture) {
  const size_t last = address.rfind('/');
  if (last == std::string::npos) {
    throw VoGameFramework::Core::ArgumentException("The address \"" + address + "\" has no folder.", "address");
  }
  // With the slash at position 0, last - 1 would wrap around and the search would find that same
  // slash again.
  const size_t before = last == 0 ? std::string::npos : address.rfind('/', last - 1);
  const size_t start = before == std::string::npos ? 0 : before + 1;
  const std::string framedFolder = "/" + address.substr(start, last - start) + "/";
  const std::string& code = culture.TwoLetterISOLanguageName();
  keyList.push_back(address);
  keyList.push_back(ReplaceAll(address, framedFolder, "/" + code + "/"));
  // A culture named by its bare code, such as "fr", would otherwise add the same key twice.
  if (culture.Name() != code) keyList.push_back(ReplaceAll(address, framedFolder, "/" + culture.Name() + "/"));
}

// Repeated calls do nothing. The flag is set for loads still running, which then release their
// handles instead of storing them.
void VoAddressableLocalizationSourceDataProvider::Dispose() {
  if (store->disposedValue) return;
  store->disposedValue = true;
  for (const auto& handle : store->handles) AA::Addressables::Release(handle);
  store->handles.clear();
}

// ---------------------------------------------------------------------------
// [SECTION] VoXmlAddressableDataProvider
// ---------------------------------------------------------------------------

VoXmlAddressableDataProvider::VoXmlAddressableDataProvider(const std::string& key)
    : VoXmlAddressableDataProvider(std::vector<std::string>{key}, std::make_shared<Mvvm::XmlDocumentParser>()) {}

VoXmlAddressableDataProvider::VoXmlAddressableDataProvider(Strings keyList)
    : VoXmlAddressableDataProvider(std::move(keyList), std::make_shared<Mvvm::XmlDocumentParser>()) {}

VoXmlAddressableDataProvider::VoXmlAddressableDataProvider(const std::string& key,
                                                           std::shared_ptr<Mvvm::IDocumentParser> documentParser)
    : VoXmlAddressableDataProvider(std::vector<std::string>{key}, std::move(documentParser)) {}

// The other constructors end here, so the null checks cover them too. keyList has to be tested
// before it is dereferenced.
VoXmlAddressableDataProvider::VoXmlAddressableDataProvider(Strings keyList,
                                                           std::shared_ptr<Mvvm::IDocumentParser> documentParser)
    : parser(std::move(documentParser)) {
  if (!keyList) throw VoGameFramework::Core::ArgumentNullException("keys");
  if (!parser) throw VoGameFramework::Core::ArgumentNullException("parser");
  keys = std::move(*keyList);
}

// Needs no handle store, since the coroutine releases each text after reading it. The keys are
// copied, so Load can be called again for another culture.
Result VoXmlAddressableDataProvider::Load(const Mvvm::CultureInfo& culture) {
  auto promise = std::make_shared<Mvvm::ProgressResult<float, LocalizedData>>();
  Mvvm::Executors::RunOnCoroutine(LoadXmlSets(promise, parser, culture, keys));
  return promise;
}

}  // namespace UIAdapter
